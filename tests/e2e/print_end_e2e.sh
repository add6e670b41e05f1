#!/usr/bin/env bash
# End to end: the guide ended from outside while it prints leaves no file of
# the print. The real program (640 x 480, so frame pixels are display pixels)
# on a demo title whose card "Roma" has a long text; the user opens the card
# and clicks "Stampa"; once the print's file is open (seen among the guide's
# open files) the guide is held (SIGSTOP) with the print under way, and ended:
# by SIGHUP (its terminal closed), by SIGQUIT, or by the loss of its display
# (the X server killed); then let go (SIGCONT), it meets the end in mid-print
# however slow the machine. Both routes of a print:
# the print service's document in the system's temp folder (TMPDIR unset, as
# on a desktop) and a PDF named by GUIDA_PRINT_TO_PDF, written as
# "<name>.part". After the end neither file is there, nor the PDF itself.
#
# Usage: print_end_e2e.sh GUIDA MAKE_DEMO_TITLE
# Needs Xvfb, xdotool and sqlite3.
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"
GUIDA=$(realpath "$1")
MAKE_DEMO=$(realpath "$2")
work=$(mktemp -d)
pid=""
xvfb=""
cleanup() {
    for p in $pid $xvfb; do kill -KILL "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

case_name=""
fail() {
    echo "FAIL (print end${case_name:+, $case_name}): $*"
    [ -f "$work/guida.log" ] && tail -n 20 "$work/guida.log"
    exit 1
}

demo_title_into "$MAKE_DEMO" "$work/title"
# Roma's text made long enough for a print whose file stays open for
# seconds, on a quiet machine too, so that the polls below see it open
# before it is done (600 paragraphs were written in a few milliseconds, then
# the printer message took every later click): a file of its own, as the
# title's files may be links to the shared title's.
rm -f "$work/title/media/text/1011.atx"
awk -v n=20000 'BEGIN { for (i = 0; i < n; i++) print "<p>Il Colosseo, la città eterna e le sue piazze, le fontane e i palazzi dei papi." }' \
    >"$work/title/media/text/1011.atx"
db=$(ls "$work"/title/data/*.mdb | head -n 1)
title=$(title_caption "$work/title")
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0

print_x=$(label_x stampa)
print_y=466

# The print's files the guide has open: the document being written.
open_print_files() {
    find /proc/"$pid"/fd \( -lname '*/guida-print-*' -o -lname '*.part' \) -printf '%l\n' 2>/dev/null || true
}

# One case: the route (service, pdf) and the end (HUP, QUIT, display).
run_case() {  # route end
    local route=$1 end=$2 files="" rc limit pdf="$work/out/stampa.pdf"
    case_name="$route, $end"
    if [ -z "$xvfb" ] || ! kill -0 "$xvfb" 2>/dev/null; then start_xvfb 640x480x24; fi
    rm -rf "$work/out" && mkdir -p "$work/out"
    : >"$work/guida.log"
    if [ "$route" = pdf ]; then
        (cd "$work/title" && GUIDA_PRINT_TO_PDF="$pdf" exec "$GUIDA") >"$work/guida.log" 2>&1 &
    else
        (cd "$work/title" && unset TMPDIR && exec "$GUIDA") >"$work/guida.log" 2>&1 &
    fi
    pid=$!
    wait_for_guide_window
    open_roma
    # Clicked until the print's file is open: the card takes no click before
    # its build has ended. The guide is then held; a print that ended before
    # the hold (its file no longer open) is started anew.
    for _ in $(seq 20); do
        point_and_click "$print_x" "$print_y"
        for _ in $(seq 50); do
            files=$(open_print_files)
            if [ -n "$files" ]; then
                kill -STOP "$pid"
                files=$(open_print_files)
                [ -n "$files" ] && break 2
                kill -CONT "$pid"
                break
            fi
            kill -0 "$pid" 2>/dev/null || fail "guida ended after a click on Stampa"
            sleep 0.1
        done
    done
    [ -n "$files" ] || fail "no print under way after clicks on Stampa"
    case "$end" in
        HUP | QUIT) kill -"$end" "$pid" ;;
        display)
            kill -KILL "$xvfb"
            wait "$xvfb" 2>/dev/null || true
            xvfb=""
            ;;
    esac
    kill -CONT "$pid"
    limit=$(($(busy_limit_ms 5000) / 100))
    for _ in $(seq "$limit"); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && fail "the guide was still running $((limit / 10)) s after the end"
    set +e
    wait "$pid"
    rc=$?
    set -e
    pid=""
    local f
    for f in $files; do [ ! -e "$f" ] || fail "$f outlived the guide (status $rc)"; done
    [ ! -e "$pdf" ] || fail "the PDF of a print cut short was written"
    # A signal ends the guide as a close does; a lost display as a failure.
    if [ "$end" = display ]; then
        [ "$rc" -eq 1 ] || fail "the guide ended with status $rc after its display was lost (1 expected)"
        grep -q 'connection to the display was lost' "$work/guida.log" || fail "the lost display was not reported"
    else
        [ "$rc" -eq 0 ] || fail "the guide ended with status $rc on SIG$end (0 expected)"
    fi
    echo "print end: $case_name: the guide ended (status $rc) and left no file of the print ($files)"
}

for route in service pdf; do
    for end in HUP QUIT display; do run_case "$route" "$end"; done
done
echo "print end-to-end: no file of a print outlived the guide"
