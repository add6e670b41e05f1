#!/usr/bin/env bash
# End to end: the X11 clipboard, under Xvfb. Text: the real program (640 x
# 480, so frame pixels are display pixels) on a fresh demo title; the user
# opens the card "Roma" and clicks "Copia": the card's title and text are on
# the clipboard (the guide's own selection). Then again with a text of 17.5 MB
# on the card, more than one X request carries: it is pasted whole, and the
# guide goes on. Pictures and texts of every size: the tests ClipboardX11.* of
# the test binary put them on the clipboard through the engine's clipboard (a
# picture through the helper process, image/png). All are read back with
# `xclip -o`, as another program would paste them.
#
# Usage: clipboard_e2e.sh GUIDA MAKE_DEMO_TITLE GUIDA_TESTS
# E2E_SHOTS: a folder for a screenshot of the card (none when unset).
# Needs Xvfb, xdotool, xclip, sqlite3 and ImageMagick (compare, identify).
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"
GUIDA=$(realpath "$1")
MAKE_DEMO=$(realpath "$2")
GUIDA_TESTS=$(realpath "$3")
work=$(mktemp -d)
pid=""
xvfb=""
cleanup() {
    for p in $pid $xvfb; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL (clipboard): $*"
    [ -f "$work/guida.log" ] && cat "$work/guida.log"
    exit 1
}

demo_title_into "$MAKE_DEMO" "$work/title"
db=$(ls "$work"/title/data/*.mdb | head -n 1)
title=$(title_caption "$work/title")
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0

start_xvfb 640x480x24

# A screenshot of the display into E2E_SHOTS, when it is set.
shot() { [ -z "${E2E_SHOTS:-}" ] || { mkdir -p "$E2E_SHOTS" && import -window root "$E2E_SHOTS/clipboard-$1.png"; }; }
# Starts the guide on the title, opens the card "Roma" and clicks "Copia"
# until the clipboard holds a text; the text pasted goes to file $1. Each
# click waits for the guide's own selection (its targets name
# text/plain;charset=utf-8, which xclip's do not) and its text, up to a
# bound a loaded machine meets; the whole copy is bounded too.
copy_roma() {  # file
    local deadline
    (cd "$work/title" && exec "$GUIDA") >"$work/guida.log" 2>&1 &
    pid=$!
    wait_for_guide_window
    open_roma
    printf vuoto | xclip -selection clipboard -i 2>/dev/null || true
    : >"$1"
    deadline=$((SECONDS + $(busy_limit_ms 60000) / 1000))
    while [ "$SECONDS" -lt "$deadline" ]; do
        point_and_click "$copy_x" "$copy_y"
        for _ in $(seq 100); do
            kill -0 "$pid" 2>/dev/null || fail "guida ended after a click on Copia"
            [[ $(timeout 10 xclip -o -selection clipboard -t TARGETS 2>/dev/null) == *'text/plain;charset=utf-8'* ]] && break
            sleep 0.1
        done
        # The clipboard emptied, then the text: pasted until the text has come.
        for _ in $(seq 50); do
            timeout 120 xclip -o -selection clipboard >"$1" 2>/dev/null || true
            [ -s "$1" ] && [ "$(cat "$1")" != vuoto ] && return 0
            kill -0 "$pid" 2>/dev/null || fail "guida ended after a click on Copia"
            sleep 0.1
        done
    done
    fail "no text on the clipboard"
}

end_guide() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
}

# "Copia" copies the card's title, then its text.
copy_x=$(label_x copia)
copy_y=466
copy_roma "$work/pasted"
text=$(cat "$work/pasted")
shot card
echo "clipboard: text of ${#text} characters: $(head -c 60 <<<"$text" | tr '\n' ' ')"
grep -q '^Roma$' <<<"$text" || fail "the card's title is not on the clipboard: $text"
grep -q 'la città eterna' <<<"$text" || fail "the card's text is not on the clipboard: $text"
[[ $(timeout 10 xclip -o -selection clipboard -t TARGETS 2>/dev/null) == *UTF8_STRING* ]] ||
    fail "the text is not offered as UTF8_STRING"
end_guide

# A card text of 17.5 MB (the guide reads texts up to 32 MiB): more than the
# X server takes in one request. Its lines are numbered: the text pasted,
# empty lines and the title aside, is the card's lines, each once, in order.
text_file="$work/title/media/text/1011.atx"
rm -f "$text_file"  # a link into the shared title: the title itself stays as it was
lines=242000
line='riga %d: Roma, la città eterna, conserva ventotto secoli di storia.'
awk -v n="$lines" -v f="<p>$line</p>\n" 'BEGIN { for (i = 0; i < n; i++) printf f, i }' >"$text_file"
awk -v n="$lines" -v f="$line\n" 'BEGIN { for (i = 0; i < n; i++) printf f, i }' >"$work/expected"
copy_roma "$work/pasted"
size=$(stat -c %s "$work/pasted")
echo "clipboard: a card text of $(stat -c %s "$text_file") bytes pasted as $size bytes"
[ "$size" -gt 17500000 ] || fail "the long text was not pasted whole: $size bytes"
grep -q '^Roma$' "$work/pasted" || fail "the card's title is not on the clipboard"
tr -d '\r' <"$work/pasted" | grep -v -e '^$' -e '^Roma$' | cmp -s - "$work/expected" ||
    fail "the long text pasted is not the card's text"
kill -0 "$pid" 2>/dev/null || fail "guida ended after the copy of a long text"
# Pasted again: a text is pasted as often as wanted.
again=$(timeout 120 xclip -o -selection clipboard 2>/dev/null | wc -c) || true
[ "$again" = "$size" ] || fail "a second paste is not whole: $again bytes"
kill -0 "$pid" 2>/dev/null || fail "guida ended after the second paste"
end_guide

# A picture: the engine's clipboard hands it to the helper process (xclip)
# as image/png; the test reads it back with `xclip -o` and compares pixels.
# (The command bar lies under the full-screen picture, so no click reaches
# "Copia" while a picture is on show; the test drives the clipboard itself.)
# The X server's process is given for the test of an offer while it is stopped.
# The tests wait for each paste while xclip works, and give one up that has
# stopped; their run's own bound is a backstop, far past a busy machine's need
# (about ten seconds on a quiet one).
GUIDA_X11_CLIPBOARD=1 SDL_VIDEODRIVER=x11 GUIDA_TEST_XVFB_PID="$xvfb" \
    timeout 1500 "$GUIDA_TESTS" --gtest_filter='ClipboardX11.*' >"$work/tests.log" 2>&1 ||
    { cat "$work/tests.log"; fail "a picture or a text did not come back from the clipboard"; }
grep -q '\[  PASSED  \] 7 tests' "$work/tests.log" || { cat "$work/tests.log"; fail "the clipboard tests did not run"; }
echo "clipboard: picture pasted back as the same PNG, texts up to 32 MiB whole, hostile readers, a stopped server and a killed connection met"
echo "clipboard end-to-end: texts and picture read back"
