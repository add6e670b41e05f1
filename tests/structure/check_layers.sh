#!/usr/bin/env bash
# Checks the one-way direction of the source folders and two rules of the
# code base: no weak symbols, and screen-kind names and layout keys written
# only through their constants.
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
exit $fail
