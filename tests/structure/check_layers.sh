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
# The values, each in quotes; the lines of the sources that hold one of them
# (one pass over the tree); then, value by value, the lines that write it
# outside a comment.
values=$(grep -oE '\[\] = "[^"]+"' "$names" | sed -E 's/\[\] = "(.*)"/\1/' | grep -vxE "$common" | sed 's/.*/"&"/')
literals=$(grep -rnF --include='*.cpp' --include='*.h' -f <(echo "$values") "$src" | grep -v "^$names:" |
    grep -vE 'schema\.cpp|loaders\.cpp|ini_settings\.cpp|main_form\.h' |
    awk 'NR == FNR { value[++n] = $0; next }
         { code = $0; sub(/^[^:]+:[0-9]+:/, "", code); sub(/\/\/.*/, "", code); line[++m] = $0; text[m] = code }
         END {
             for (v = 1; v <= n; v++) {
                 hit = 0
                 for (i = 1; i <= m; i++) if (index(text[i], value[v])) { print line[i]; hit = 1 }
                 if (hit) print "  ^ " value[v] " is a screen kind or layout key: use its constant from engine/screen_names.h"
             }
         }' <(echo "$values") -)
if [ -n "$literals" ]; then
    echo "$literals"
    fail=1
fi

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
