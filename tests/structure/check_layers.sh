#!/usr/bin/env bash
# Checks the one-way direction of the source folders and three rules of the
# code base: no weak symbols, screen-kind names and layout keys written only
# through their constants, and an engine that names no other subsystem's kind.
#   platform/ includes nothing of ours outside itself
#   forms/    includes only platform/
#   engine/   includes no header of menus/, text/, pictures/ or media/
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
while read -r value; do
    hits=$(grep -rnF --include='*.cpp' --include='*.h' "\"$value\"" "$src" | grep -v "^$names:" |
        grep -vE 'schema\.cpp|loaders\.cpp|ini_settings\.cpp|main_form\.h' |
        awk -v q="\"$value\"" '{ code = $0; sub(/^[^:]+:[0-9]+:/, "", code); sub(/\/\/.*/, "", code); if (index(code, q)) print }')
    if [ -n "$hits" ]; then
        echo "$hits"
        echo "  ^ \"$value\" is a screen kind or layout key: use its constant from engine/screen_names.h"
        fail=1
    fi
done < <(grep -oE '\[\] = "[^"]+"' "$names" | sed -E 's/\[\] = "(.*)"/\1/' | grep -vxE 'testo|lista|video|menu|slide|indice|album|panorama|mappa|mondo|help')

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
