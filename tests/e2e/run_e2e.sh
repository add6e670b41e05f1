#!/usr/bin/env bash
# End to end: the real program under Xvfb on a fresh demo title, once on a
# bare X server and once under a window manager (openbox). Each run finds the
# guide's own window (by its process and title), checks that it covers the
# display, compares a screenshot of the display with the frame the program
# writes (on the bare server once more after a roll-over lit: a part of the
# frame changed), and times the end of the program: the exit question answered yes
# (bare server) and a close from the window manager (Alt+F4 under openbox).
#
# Usage: run_e2e.sh GUIDA MAKE_DEMO_TITLE
# E2E_SHOTS: folder for the screenshots (default /tmp/guida-e2e).
# E2E_CLOSE_LIMIT_MS: milliseconds allowed from a close to the end of the
# process on a quiet machine (a busy one stretches it: busy_limit_ms).
set -euo pipefail
source "$(dirname "$0")/e2e_common.sh"
GUIDA=$(realpath "$1")
MAKE_DEMO=$(realpath "$2")
work=$(mktemp -d)
pid=""
xvfb=""
wm=""
cleanup() {
    for p in $pid $wm $xvfb; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

demo_title_into "$MAKE_DEMO" "$work/title"
title=$(title_caption "$work/title")
out="${E2E_SHOTS:-/tmp/guida-e2e}"
mkdir -p "$out"
close_limit_ms="${E2E_CLOSE_LIMIT_MS:-300}"
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0

fail() {
    echo "FAIL ($mode): $*"
    [ -f "$work/guida.log" ] && cat "$work/guida.log"
    exit 1
}

now() { date +%s.%N; }
elapsed() { echo "$2 - $1" | bc; }

# Sets t to the milliseconds from $2 (date +%s%N) until the guide (a child of
# this shell) has ended, or to "never" when it still runs after $1 seconds
# (then it is killed). The shell polls rather than arming a watchdog in a
# subshell: a subshell killed right after its fork can still run this
# script's EXIT trap, which removes the work folder under the next step.
time_to_exit() {
    local t1 deadline
    deadline=$(($2 + $1 * 1000000000))
    t=never
    while kill -0 "$pid" 2>/dev/null; do
        if [ "$(date +%s%N)" -gt "$deadline" ]; then
            kill -9 "$pid" 2>/dev/null || true
            wait "$pid" 2>/dev/null || true
            return 0
        fi
        sleep 0.01
    done
    t1=$(date +%s%N)
    wait "$pid" 2>/dev/null || true
    t=$(((t1 - $2) / 1000000))
}

start_x() { start_xvfb "${1}x${2}x24"; }  # width height

stop_x() {
    for p in $pid $wm $xvfb; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    pid="" wm="" xvfb=""
}

start_guide() {
    shot="$work/frame-$mode.png"
    rm -f "$shot"
    export GUIDA_SCREENSHOT="$shot"
    (cd "$work/title" && exec "$GUIDA") >"$work/guida.log" 2>&1 &
    pid=$!
    # The guide's own window: visible, of this process, with the title's caption.
    wait_for_guide_window
    pass_opening_shows $((W / 2)) $((H / 2))
}

# Writes the frame on show to $shot (SIGUSR1), whole.
take_frame() {
    rm -f "$shot"
    kill -USR1 "$pid"
    for _ in $(seq 200); do
        [ -s "$shot" ] && tail -c 12 "$shot" | grep -q IEND && return 0
        sleep 0.05
    done
    fail "no frame written on SIGUSR1"
}

# Waits until the frame stops changing (two frames half a second apart are
# alike), and leaves it in $shot.
settle_frame() {
    local before="" sum
    for _ in $(seq 30); do
        take_frame
        sum=$(md5sum <"$shot")
        [ "$sum" = "$before" ] && return 0
        before=$sum
        sleep 0.5
    done
}

# The window covers the display exactly.
check_geometry() {  # width height
    local info x y w h
    info=$(xwininfo -id "$wid")
    x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
    y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
    w=$(awk '/Width:/ {print $2}' <<<"$info")
    h=$(awk '/Height:/ {print $2}' <<<"$info")
    echo "$mode: window $wid at $x,$y size ${w}x$h on a ${1}x$2 display"
    [ "$x,$y,$w,$h" = "0,0,$1,$2" ] || fail "the window does not cover the display"
}

# The display shows the program's frame scaled to fit, aspect kept, centred.
check_display_shows_frame() {  # width height
    local size rmse
    # The main menu is on show once the frame stops changing.
    settle_frame
    size=$(stat -c %s "$shot")
    [ "$size" -gt 20000 ] || fail "the frame looks empty ($size bytes)"
    import -window root "$work/display-$mode.png"
    cp "$shot" "$work/display-$mode.png" "$out/"
    convert "$shot" -filter Triangle -resize "${1}x$2" -background black -gravity center \
        -extent "${1}x$2" "$work/expected.png"
    rmse=$(compare -metric RMSE "$work/expected.png" "$work/display-$mode.png" null: 2>&1 |
        sed -E 's/.*\(([0-9.e-]+)\).*/\1/' || true)
    echo "$mode: display against frame, RMSE $rmse"
    awk -v r="$rmse" 'BEGIN { exit !(r + 0 < 0.06) }' || fail "the display does not show the frame (RMSE $rmse)"
}

# Screen pixels of a point of the 640 x 480 frame on a display.
to_display() {  # fx fy width height
    awk -v fx="$1" -v fy="$2" -v w="$3" -v h="$4" 'BEGIN {
        s = w / 640; if (h / 480 < s) s = h / 480
        printf "%d %d\n", (w - 640 * s) / 2 + fx * s, (h - 480 * s) / 2 + fy * s }'
}

# A window id as a number, from xprop's hexadecimal or xdotool's decimal.
window_number() { printf '%d\n' "$1" 2>/dev/null; }

# The window manager has taken the display (it names its check window on the
# root). Each try is a round trip to the server; a busy machine makes them
# slow, and a window manager that has ended fails at once.
wait_for_wm() {
    for _ in $(seq 600); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        kill -0 "$wm" 2>/dev/null || fail "openbox ended"
        sleep 0.1
    done
    fail "openbox did not take the display"
}

# The window manager manages the guide's window: it is in the root's client list.
wait_until_managed() {
    local w
    for _ in $(seq 600); do
        for w in $(xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -o '0x[0-9a-f]*'); do
            [ "$(window_number "$w")" = "$wid" ] && return 0
        done
        kill -0 "$pid" 2>/dev/null || fail "guida ended before openbox managed its window"
        kill -0 "$wm" 2>/dev/null || fail "openbox ended"
        sleep 0.1
    done
    fail "openbox did not manage the guide's window $wid"
}

# The guide's window made the active one, so that a key for the window manager
# acts on it: asked again until the root names it active (another window, or a
# window manager still busy, may keep the focus a while).
activate_guide() {
    local active
    for _ in $(seq 50); do
        xdotool windowactivate "$wid" >/dev/null 2>&1 || true
        for _ in $(seq 20); do
            active=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | grep -o '0x[0-9a-f]*' || true)
            [ -n "$active" ] && [ "$(window_number "$active")" = "$wid" ] && return 0
            kill -0 "$pid" 2>/dev/null || fail "guida ended before its window was active"
            sleep 0.1
        done
    done
    fail "the guide's window $wid did not become active (active: ${active:-none})"
}

# ---- Bare X server: no window manager ----
mode=bare
W=1024 H=768
start_x $W $H
start_guide
check_geometry $W $H
check_display_shows_frame $W $H
# A change of a part of the frame reaches the display too: the pointer on the
# main menu's first item lights its roll-over.
db="$work/title/data/guida.mdb"
main_code=$(sqlite3 "$db" "select codice_menu from menu where salto = 100 limit 1")
read -r mx my < <(sqlite3 "$db" "select x + l / 2, y + a / 2 from menu where codice_menu = $main_code and salto = 100" | tr '|' ' ')
read -r dx dy < <(to_display "$mx" "$my" $W $H)
pointer_to "$dx" "$dy"
sleep 1
check_display_shows_frame $W $H
# The exit question, answered yes: the program ends one second later.
exit_x=$(sqlite3 "$db" "select (cast(a.valore as integer) + cast(b.valore as integer)) / 2 from parametri a, parametri b
                        where a.variabile = 'x1_uscita' and b.variabile = 'x2_uscita'")
read -r ex ey < <(to_display "$exit_x" 466 $W $H)
pointer_to "$ex" "$ey"
settle_frame
before=$(md5sum <"$shot")
xdotool click 1
# The question comes on show: the frame changes.
for _ in $(seq 60); do
    kill -0 "$pid" 2>/dev/null || fail "guida ended on the exit label"
    take_frame
    [ "$(md5sum <"$shot")" != "$before" ] && break
    sleep 0.5
done
[ "$(md5sum <"$shot")" != "$before" ] || fail "no exit question after a click on the exit label"
sleep 0.5
# The leave button of the box (432 x 119, centred on the screen): x 106..174, y 81..99.
read -r lx ly < <(to_display $(( (640 - 432) / 2 + 140 )) $(( (480 - 119) / 2 + 90 )) $W $H)
xdotool mousemove "$lx" "$ly" sleep 0.3
xdotool click 1
time_to_exit 30 "$(date +%s%N)"
echo "$mode: exit question answered yes, program ended after $t ms"
[ "$t" != never ] || fail "the program did not end after the exit question"
# One second of the exit timer, then the closing show and its fade.
[ "$t" -ge 950 ] && [ "$t" -lt 30000 ] || fail "the exit took $t ms"
pid=""
stop_x

# ---- Under a window manager ----
mode=openbox
W=1280 H=720
start_x $W $H
openbox >/dev/null 2>&1 &
wm=$!
wait_for_wm
start_guide
wait_until_managed
check_geometry $W $H
check_display_shows_frame $W $H
activate_guide
xdotool key alt+F4
# From the close (the key has reached the display server) to the end of the process.
time_to_exit 30 "$(date +%s%N)"
limit=$(busy_limit_ms "$close_limit_ms")
echo "$mode: Alt+F4, program ended after $t ms (limit $limit ms at load $(cut -d' ' -f1 /proc/loadavg))"
[ "$t" != never ] || fail "the program did not end on Alt+F4"
[ "$t" -lt "$limit" ] || fail "the program took $t ms to end (limit $limit ms)"
pid=""
stop_x
# ---- A display of 256 colours: the two warning lines of the INI, then the end ----
# The guide cannot draw on a palette display: it shows the two lines in a box
# of the display's own, titled with the guide's title, and ends when the box
# is closed. The lines are made short here, so that each is one row of text.
mode=256colours
cp -r "$work/title" "$work/title256"
sed -i -e 's/^messaggio 256a=.*/messaggio 256a=SCHERMO A 256 COLORI/' \
    -e 's/^messaggio 256b=.*/messaggio 256b=SERVONO MIGLIAIA DI COLORI/' "$work/title256/miravo.ini"
start_xvfb 640x480x8
unset GUIDA_SCREENSHOT
(cd "$work/title256" && exec "$GUIDA") >"$work/guida.log" 2>&1 &
pid=$!
wait_for_window "guida ended without showing the two lines" --name .
[ -n "$wid" ] || fail "no box titled '$title' on the 8-bit display"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "guida ended before the box was closed"
import -window "$wid" "$work/box-$mode.png"
cp "$work/box-$mode.png" "$out/"
# Rows of dark text between the caption bar and the OK button: two bands.
read -r bw bh < <(identify -format '%w %h\n' "$work/box-$mode.png")
bands=$(convert "$work/box-$mode.png" -crop "$((bw - 28))x$((bh - 30 - 44))+14+30" +repage -colorspace Gray \
    -threshold 60% -negate -scale '1x!' -depth 8 txt:- |
    awk -F'[(,)]' 'NR > 1 { ink = ($3 + 0 > 0); if (ink && !was) n++; was = ink } END { print n + 0 }')
echo "$mode: box ${bw}x$bh with $bands rows of text"
[ "$bands" = 2 ] || fail "the box shows $bands rows of text, not the two lines"
# Enter closes the box, and the program ends at once. The box takes the
# keyboard once it is on show: the key waits for that.
for _ in $(seq 600); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ] && break
    kill -0 "$pid" 2>/dev/null || fail "guida ended before the box was closed"
    sleep 0.1
done
[ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ] || fail "the box did not take the keyboard"
xdotool key Return
time_to_exit 30 "$(date +%s%N)"
[ "$t" != never ] || fail "the program did not end when the box was closed"
echo "$mode: box closed, program ended after $t ms"
! grep -q "cannot draw" "$work/guida.log" || fail "the guide tried to draw on the 8-bit display"
pid=""
stop_x

echo "end-to-end: screenshots in $out"
