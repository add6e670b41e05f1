#!/usr/bin/env bash
# Checks the one-way direction of the source folders and three rules of the
# code base: no weak symbols, screen-kind names and layout keys written only
# through their constants, and an engine that names no other subsystem's kind.
#   platform/ includes nothing of ours outside itself
#   forms/    includes only platform/
#   engine/   includes no header of menus/, text/, pictures/ or media/
# The demo generator beside src/ (tools/make-demo-title) is held to the same
# constants and may use only the platform, the schema and the names.
set -u
src="${1:-$(dirname "$0")/../../src}"
fail=0
quoted_includes() { grep -HnoE '^#include "[^"]+"' "$@" 2>/dev/null | sed -E 's/#include "([^"]+)"/\1/'; }

check() {  # folder, allowed-regex for the included path
    local folder="$1" allowed="$2"
    while IFS=: read -r file line inc; do
        [[ "$inc" =~ $allowed ]] && continue
        echo "$file:$line: includes \"$inc\", outside what $folder/ may use"
        fail=1
    done < <(quoted_includes $(find "$src/$folder" -name '*.h' -o -name '*.cpp'))
}
check platform '^platform/'
check forms '^(platform|forms)/'
check engine '^(platform|forms|engine|guide)/'

if grep -rnE '__attribute__\(\(weak|#pragma weak' "$src"; then
    echo "weak symbols are not allowed"
    fail=1
fi

# Every screen kind and layout key is written through engine/screen_names.h.
names="$src/engine/screen_names.h"
common='testo|lista|video|menu|slide|indice|album|panorama|mappa|mondo|help'
literals() {  # value, folder: the value written in quotes outside a comment
    grep -rnF --include='*.cpp' --include='*.h' "\"$1\"" "$2" | grep -v "^$names:" |
        grep -vE 'schema\.cpp|loaders\.cpp|ini_settings\.cpp|main_form\.h' |
        awk -v q="\"$1\"" '{ code = $0; sub(/^[^:]+:[0-9]+:/, "", code); sub(/\/\/.*/, "", code); if (index(code, q)) print }'
}
while read -r value; do
    hits=$(literals "$value" "$src")
    if [ -n "$hits" ]; then
        echo "$hits"
        echo "  ^ \"$value\" is a screen kind or layout key: use its constant from engine/screen_names.h"
        fail=1
    fi
done < <(grep -oE '\[\] = "[^"]+"' "$names" | sed -E 's/\[\] = "(.*)"/\1/' | grep -vxE "$common")

# The demo generator writes the layout keys of its screens through the same
# constants, and uses only the lowest pieces of the engine: the platform, the
# schema of the title's database and the names.
demo="$src/../tools/make-demo-title"
if [ -d "$demo" ]; then
    while IFS=: read -r file line inc; do
        [[ "$inc" =~ ^(demo_[a-z_]+\.h|corpus_writer\.h|platform/.+|startup/schema\.h|engine/screen_names\.h)$ ]] &&
            continue
        echo "$file:$line: includes \"$inc\": the demo generator uses only platform/, the schema and the names"
        fail=1
    done < <(quoted_includes $(find "$demo" -name '*.h' -o -name '*.cpp'))
    keys=$(sed -n '/^namespace layout/,/^}/p' "$names" | grep -oE '\[\] = "[^"]+"' |
        sed -E 's/\[\] = (".*")/\1/' | grep -vxE "\"($common)\"")
    hits=$(grep -rnF --include='*.cpp' --include='*.h' -f <(echo "$keys") "$demo" |
        awk 'NR == FNR { key[$0]; next }
             { code = $0; sub(/^[^:]+:[0-9]+:/, "", code); sub(/\/\/.*/, "", code)
               for (k in key) if (index(code, k)) { print; break } }' <(echo "$keys") -)
    if [ -n "$hits" ]; then
        echo "$hits"
        echo "  ^ a layout key written as a string: use its constant from engine/screen_names.h"
        fail=1
    fi
fi

# The engine names only the kinds it registers itself. It reaches the others
# through the hooks their owners register; the routing tables of
# engine/dispatch_tables.cpp are the one place that names them, as data.
engine="$src/engine"
own=$(grep -rhoE 'register_screen_kind\(g, kind::[A-Za-z0-9_]+' "$engine" | sed -E 's/.*kind:://' | sort -u)
while IFS=: read -r file line name; do
    grep -qxF "$name" <<<"$own" && continue
    echo "$file:$line: kind::$name belongs to another subsystem: give its kind a hook in the registry"
    fail=1
done < <(grep -rnoE --include='*.cpp' --include='*.h' 'kind::[A-Za-z0-9_]+' "$engine" |
    grep -vE "^$engine/(screen_names\.h|dispatch_tables\.cpp):" | sed -E 's/kind::([A-Za-z0-9_]+)$/\1/')
exit $fail
