#!/usr/bin/env bash
# End to end: the real program under Xvfb on a fresh demo title. Starts
# guida, waits for the main menu, moves and clicks with xdotool, and checks
# the screenshots are not blank.
set -euo pipefail
GUIDA="$1"
MAKE_DEMO="$2"
work=$(mktemp -d)
trap 'kill "${pid:-0}" 2>/dev/null || true; kill "${xvfb:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT

"$MAKE_DEMO" "$work/title"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done

export SDL_AUDIODRIVER=dummy
out="${E2E_SHOTS:-/tmp/guida-e2e}"
mkdir -p "$out"
shot="$out/frame.png"
rm -f "$shot"
export GUIDA_SCREENSHOT="$shot"
export ASAN_OPTIONS=detect_leaks=0
(cd "$work/title" && exec "$GUIDA") >"$work/guida.log" 2>&1 &
pid=$!

# The logo show (about nine seconds) comes before the main menu.
sleep 12
kill -0 "$pid" || { echo "guida ended early"; cat "$work/guida.log"; exit 1; }
# A real window covering the whole screen.
wid=$(xdotool search --sync --onlyvisible --name "" 2>/dev/null | head -n 1 || true)
test -n "$wid" || { echo "no window on the display"; cat "$work/guida.log"; exit 1; }
geom=$(xdotool getwindowgeometry "$wid" | grep Geometry | awk '{print $2}')
echo "window geometry: $geom"
test "$geom" = "1024x768" || { echo "the window does not fill the screen"; exit 1; }

# The program writes its current frame when it receives SIGUSR1.
xdotool mousemove 512 384
sleep 0.5
kill -USR1 "$pid"
sleep 1
kill -0 "$pid" || { echo "guida ended after a pointer move"; cat "$work/guida.log"; exit 1; }
test -s "$shot" || { echo "no frame written"; cat "$work/guida.log"; exit 1; }
# The frame is a picture, not a black screen: a PNG of a black frame is tiny.
size=$(stat -c %s "$shot")
test "$size" -gt 20000 || { echo "the frame looks empty ($size bytes)"; exit 1; }
echo "end-to-end: frame at $shot"
