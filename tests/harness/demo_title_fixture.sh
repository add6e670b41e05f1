#!/usr/bin/env bash
# The demo title shared by the test runs of a build tree, made before the
# tests that read it and checked after them: no test may change it (a test
# that changes a title works on a copy, harness::copy_of_demo_title).
#   demo_title_fixture.sh make GENERATOR FOLDER   makes the title and notes every file
#   demo_title_fixture.sh check FOLDER            fails if a file was added, removed or changed
# Several runs may share the title at once (a run of one test beside a whole
# run): `make` keeps a title that this generator made and that is as it was
# made, so that a run never rewrites a title another one is reading. It makes
# the title again only when the generator changed or the title did.
set -euo pipefail

# One line per file and folder: its path, kind, mode and, for a file, its checksum.
inventory() {
    (cd "$1" && find . -printf '%p %y %m\n' | LC_ALL=C sort &&
        find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}

case "${1:-}" in
make)
    gen=$2 dir=$3
    # One run at a time makes or checks the title.
    exec 9>"$dir.lock"
    flock 9
    made_by=$(sha256sum <"$gen" | cut -d' ' -f1)
    if [ -f "$dir.inventory" ] && [ "$(cat "$dir.generator" 2>/dev/null)" = "$made_by" ] &&
        cmp -s "$dir.inventory" <(inventory "$dir"); then
        echo "demo title: as this generator made it, kept in $dir"
        exit 0
    fi
    rm -rf "$dir" "$dir.inventory" "$dir.generator" "$dir.new"
    "$gen" "$dir.new" >/dev/null
    mv "$dir.new" "$dir"
    inventory "$dir" >"$dir.inventory"
    echo "$made_by" >"$dir.generator"
    echo "demo title: $(du -sh "$dir" | cut -f1) in $dir"
    ;;
check)
    dir=$2
    [ -f "$dir.inventory" ] || { echo "no inventory of $dir: was it made?" >&2; exit 1; }
    if ! diff <(cat "$dir.inventory") <(inventory "$dir") >&2; then
        echo "a test changed the shared demo title $dir (lines above: < as made, > as found)" >&2
        exit 1
    fi
    echo "the shared demo title is as it was made"
    ;;
*)
    echo "usage: $0 make GENERATOR FOLDER | check FOLDER" >&2
    exit 2
    ;;
esac
