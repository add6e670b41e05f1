#!/usr/bin/env bash
# Performance figures of the guide.
#
# 1. Builds the Release configuration with the benchmarks (build-release) and
#    runs the benchmarks of bench/ that concern painting, pointer motion,
#    transitions and text layout (BENCH_FILTER chooses others).
# 2. Runs the real program under Xvfb on a fresh demo title and measures:
#    - the time from the start of the process to its first frame, and to the
#      first frame of the main menu (the opening shows skipped by a click);
#    - CPU per pointer motion over the main menu where nothing changes, and
#      where each motion lights or puts out a roll-over, motions 4 ms apart (a
#      flood) and 16 ms apart (a real mouse); the CPU of a resting guide over
#      the same time is taken off (its quietest second of three);
#    - CPU while idle with GUIDA_SCREENSHOT set;
#    - CPU while a card's background comes in (a 0.5 s transition), over the
#      frames from the click to the last one;
#    - resident memory after a tour of nine screens;
#    - CPU and frames per second while a panorama turns under a resting pointer.
#    The tour clicks menu items and command labels where the title puts them
#    (tables menu and parametri) and checks, from the guide's screen notes
#    (GUIDA_LOG=screens), that every click opened the screen it was meant to:
#    a step that did not ends the run with the step's name, and no figure of
#    that run is printed.
#
# The machine may be shared: figures vary from run to run. Each real-run
# figure is printed for every run (RUNS, default 3) and as their median.
#
# Usage: scripts/bench.sh [--no-build] [--bench-only | --real-only]
# Environment: BUILD_DIR, JOBS (build jobs, default 3), RUNS, BENCH_FILTER,
# WINDOWED (1: a 640 x 480 window, the default; 0: full screen), SCREEN (the
# display's size, default 1024x768), DISPLAYS (the X display numbers to pick a
# free one from, default 200-499).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${BUILD_DIR:-$root/build-release}"
runs="${RUNS:-3}"
do_build=1 do_bench=1 do_real=1
for a in "$@"; do
    case "$a" in
        --no-build) do_build=0 ;;
        --bench-only) do_real=0 ;;
        --real-only) do_bench=0 ;;
        *) echo "usage: $0 [--no-build] [--bench-only | --real-only]" >&2; exit 2 ;;
    esac
done

if [ "$do_build" = 1 ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DGUIDA_BENCH=ON >/dev/null
    cmake --build "$build" -j"${JOBS:-3}"
fi

if [ "$do_bench" = 1 ]; then
    # The benchmarks' demo titles and files go to a folder of their own, removed after.
    bench_tmp=$(mktemp -d)
    TMPDIR="$bench_tmp" "$build/bench/guida_bench" \
        --benchmark_filter="${BENCH_FILTER:-PointerMotion|WholeFrame|CardTransition|Atx100KB|Atx1MB|Atx5MB|SearchCorpusLoad|BarePango|LoadAndLayout100KB|Panorama|StartupToMainMenu}" || { rm -rf "$bench_tmp"; exit 1; }
    rm -rf "$bench_tmp"
fi
[ "$do_real" = 1 ] || exit 0

for tool in Xvfb xdotool sqlite3; do
    command -v "$tool" >/dev/null || { echo "bench.sh: $tool is needed for the real-run figures" >&2; exit 1; }
done

guida="$build/guida"
work=$(mktemp -d)
pid="" xvfb=""
cleanup() {
    for p in $pid $xvfb; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
"$build/make-demo-title" "$work/title" >/dev/null
db="$work/title/data/guida.mdb"
export SDL_AUDIODRIVER=dummy
export GUIDA_WINDOWED="${WINDOWED:-1}"

ns() { date +%s%N; }

# The reference for the start-up figure: a bare SDL program that opens a
# window as the guide does (640 x 480, or full screen with WINDOWED=0),
# paints it black once through the window's buffer and prints the time.
cat >"$work/bare-sdl.c" <<'EOF_C'
#include <SDL.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
int main(void) {
    const char* w = getenv("GUIDA_WINDOWED");
    int windowed = !w || atoi(w) != 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* win = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480,
                                       SDL_WINDOW_SHOWN | (windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP));
    SDL_Surface* s = win ? SDL_GetWindowSurface(win) : NULL;
    if (!s) return 1;
    SDL_FillRect(s, NULL, 0);
    SDL_UpdateWindowSurface(win);
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    printf("%lld\n", ts.tv_sec * 1000000000LL + ts.tv_nsec);
    SDL_Quit();
    return 0;
}
EOF_C
bare_sdl=""
if cc -O2 -o "$work/bare-sdl" "$work/bare-sdl.c" $(pkg-config --cflags --libs sdl2 2>/dev/null) 2>/dev/null; then
    bare_sdl="$work/bare-sdl"
fi
# The reference for CPU per pointer motion: a bare xcb client that opens a
# 640 x 480 window at the display's corner and only reads its events.
cat >"$work/bare-xcb.c" <<'EOF_C'
#include <stdio.h>
#include <stdlib.h>
#include <xcb/xcb.h>
int main(void) {
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) return 1;
    xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    xcb_window_t w = xcb_generate_id(c);
    uint32_t values[2] = {s->black_pixel, XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, w, s->root, 0, 0, 640, 480, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      s->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    xcb_map_window(c, w);
    xcb_flush(c);
    printf("%u\n", w);
    fflush(stdout);
    xcb_generic_event_t* e;
    while ((e = xcb_wait_for_event(c))) free(e);
    return 0;
}
EOF_C
bare_xcb=""
if cc -O2 -o "$work/bare-xcb" "$work/bare-xcb.c" $(pkg-config --cflags --libs xcb 2>/dev/null) 2>/dev/null; then
    bare_xcb="$work/bare-xcb"
fi
# CPU time of the guide's threads in nanoseconds (of the X server's: xcpu).
cpu() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
xcpu() { cat /proc/"$xvfb"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print v[int((NR + 1) / 2)] }'; }

screen="${SCREEN:-1024x768}"
# A display number that no X server holds, then the server on it.
start_x() {
    local n
    for n in $(shuf -i "${DISPLAYS:-200-499}"); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
    done
    display=":$n"
    Xvfb "$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY="$display"
    for _ in $(seq 100); do
        kill -0 "$xvfb" 2>/dev/null || break
        xdotool getmouselocation >/dev/null 2>&1 && return
        sleep 0.05
    done
    echo "bench.sh: Xvfb did not start on $display" >&2
    exit 1
}

stop_all() {
    for p in $pid $xvfb; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    pid="" xvfb=""
}

# Starts the guide; sets pid, wid and t_start (ns).
start_guide() {
    rm -f "$work/frames.log"
    t_start=$(ns)
    (cd "$work/title" && GUIDA_LOG=screens GUIDA_FRAME_LOG="$work/frames.log" GUIDA_SCREENSHOT="$work/shot.png" \
        exec "$guida") >"$work/guida.log" 2>&1 &
    pid=$!
    wid=""
    for _ in $(seq 200); do
        wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
        [ -n "$wid" ] && break
        sleep 0.02
    done
    [ -n "$wid" ] || { echo "bench.sh: no window"; cat "$work/guida.log"; exit 1; }
    # The stage's place in the window: scaled with its aspect kept, centred.
    local WIDTH HEIGHT X Y SCREEN WINDOW
    sleep 0.2
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    read -r stage_scale stage_x stage_y <<<"$(awk -v w="$WIDTH" -v h="$HEIGHT" 'BEGIN {
        s = w / 640 < h / 480 ? w / 640 : h / 480
        printf "%f %f %f\n", s, (w - 640 * s) / 2, (h - 480 * s) / 2 }')"
}

# Window pixel of a stage point.
at() {
    awk -v x="$1" -v y="$2" -v s="$stage_scale" -v ox="$stage_x" -v oy="$stage_y" -v w="$wid" \
        'BEGIN { printf "--window %d %d %d\n", w, ox + x * s + 0.5, oy + y * s + 0.5 }'
}
click() { xdotool mousemove $(at "$1" "$2") sleep 0.05 click 1; }
# Centre of a menu item: menu code, target code.
item() { sqlite3 "$db" "select x + l / 2, y + a / 2 from menu where codice_menu = $1 and salto = $2" | tr '|' ' '; }
first_item() { sqlite3 "$db" "select salto from menu where codice_menu = $1 order by y, x limit 1"; }
second_item() { sqlite3 "$db" "select salto from menu where codice_menu = $1 order by y, x limit 1 offset 1"; }
main_code=$(sqlite3 "$db" "select codice_menu from menu where salto = 100 limit 1")
# Centre of a command label: the label's two parametri rows (x1_NAME,
# x2_NAME); the labels lie at stage y 460, 12 pixels high.
label() {
    sqlite3 "$db" "select (a.valore + b.valore) / 2.0, 466 from parametri a, parametri b
                   where a.variabile = 'x1_$1' and b.variabile = 'x2_$1'" | tr '|' ' '
}
read -r back_x back_y <<<"$(label indietro)"
read -r menu_x menu_y <<<"$(label mainmenu)"
[ -n "$back_x" ] && [ -n "$menu_x" ] || { echo "bench.sh: the title has no x1_/x2_ rows for Indietro and Menu" >&2; exit 1; }

# The screen a step must open is "code N" (the code its open note gives) or
# "mainmenu" (the main menu's kind: its note gives the code of the screen
# before it).
# Screens opened so far (the guide's "open KIND (code N, row R)" notes).
opened() { grep -c '^guida \[screens\]: open ' "$work/guida.log" || true; }
# What the notes after the first n0 say: one line per screen opened, "KIND N".
opened_since() {
    { grep '^guida \[screens\]: open ' "$work/guida.log" || true; } | tail -n +"$(($1 + 1))" |
        sed -n 's/^guida \[screens\]: open \([^ ]*\) (code \(-\?[0-9]*\).*/\1 \2/p'
}
# True when the last of those lines is the screen wanted.
reached() {
    local last
    last=$(opened_since "$1" | tail -n 1)
    case "$2" in
        mainmenu) [ "${last%% *}" = mainmenu ] ;;
        *) [ "${last#* }" = "${2#code }" ] ;;
    esac
}
# Fails the run, naming the step, unless the last screen opened is the one wanted.
on_screen() {
    reached 0 "$2" && return
    echo "bench.sh: step \"$1\" did not reach screen $2 (the last screen opened: $(opened_since 0 | tail -n 1))" >&2
    exit 1
}
# One step of the tour: a name, the screen it must open, the stage point to
# click. Clicks, waits for the frames to settle and fails the run, naming the
# step, unless that screen opened after the click.
step() {
    local name=$1 want=$2 x=$3 y=$4 n0
    n0=$(opened)
    click "$x" "$y"
    settle 0.4 5
    for _ in $(seq 50); do
        reached "$n0" "$want" && return
        sleep 0.1
    done
    local after
    after=$(opened_since "$n0" | tr '\n' ',' | sed 's/,$//;s/,/, /g')
    echo "bench.sh: step \"$name\" did not open screen $want (clicked stage $x, $y; screens opened after it:" \
        "${after:-none})" >&2
    exit 1
}

# Waits until no frame has come for `quiet` seconds (at most `limit` seconds):
# the frame log has no new line.
frames() { wc -l <"$work/frames.log" 2>/dev/null || echo 0; }
settle() {
    local quiet=$1 limit=$2 t0 last now
    t0=$(ns)
    while :; do
        last=$(frames)
        sleep "$quiet"
        now=$(frames)
        [ "$now" = "$last" ] && return
        [ $(( ($(ns) - t0) / 1000000000 )) -ge "$limit" ] && return
    done
}

# Samples the guide's and the X server's CPU (ns) every 10 ms into
# $work/cpu.log until stopped.
start_sampler() {
    (while kill -0 "$pid" 2>/dev/null; do echo "$(ns) $(cpu) $(xcpu)"; sleep 0.01; done) >"$work/cpu.log" &
    sampler=$!
    for _ in $(seq 100); do [ -s "$work/cpu.log" ] && break; sleep 0.01; done
    sleep 0.05
}
stop_sampler() { kill "$sampler" 2>/dev/null || true; wait "$sampler" 2>/dev/null || true; }

# Percent of a core the guide used over the frames that follow frame line
# `from` of the frame log (a transition), from the CPU samples just before
# the first and just after the last. Every frame counts, whatever its area:
# frames paced to the display, or a transition that paints bands of the
# stage, log areas smaller than the whole stage. column: 2 the guide, 3 the
# X server (which scales the frame into the window).
transition_cpu() {
    local from=$1 column=${2:-2} span
    span=$(tail -n +"$((from + 1))" "$work/frames.log" | awk '{ if (!a) a = $1; b = $1 } END { printf "%.0f %.0f\n", a, b }')
    read -r a b <<<"$span"
    awk -v a="$a" -v b="$b" -v k="$column" '
        $1 <= a { t0 = $1; c0 = $k }
        $1 >= b && !t1 { t1 = $1; c1 = $k }
        END { if (!t0 || !t1 || t1 <= t0) print "-"; else printf "%.1f\n", 100 * (c1 - c0) / (t1 - t0) }' "$work/cpu.log"
}

# CPU (ns per second) of the resting guide: the quietest of three 0.7 s
# samples, so that a sound loading or a module unloading in one of them is
# not taken for the idle cost.
idle_rate() {
    local best="" c0 t0 r
    for _ in 1 2 3; do
        c0=$(cpu) t0=$(ns)
        sleep 0.7
        r=$(awk -v c=$(( $(cpu) - c0 )) -v t=$(( $(ns) - t0 )) 'BEGIN { printf "%.0f\n", c * 1e9 / t }')
        if [ -z "$best" ] || [ "$r" -lt "$best" ]; then best=$r; fi
    done
    echo "$best"
}

# CPU per motion in microseconds: n motions between two stage points, `gap`
# seconds apart, less the resting program's CPU over the same time.
motions() {
    local n=$1 x1=$2 y1=$3 x2=$4 y2=$5 gap=$6 args=() i c0 c1 t0 t1 idle p1 p2
    p1=$(at "$x1" "$y1") p2=$(at "$x2" "$y2")
    for ((i = 0; i < n; i++)); do
        if ((i % 2)); then args+=(mousemove $p2 sleep "$gap"); else args+=(mousemove $p1 sleep "$gap"); fi
    done
    xdotool mousemove $p2
    sleep 0.5
    idle=$(idle_rate)
    c0=$(cpu) t0=$(ns)
    xdotool "${args[@]}"
    sleep 0.1
    c1=$(cpu) t1=$(ns)
    awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v ir="$idle" -v n="$n" \
        'BEGIN { v = (c - ir * t / 1e9) / n / 1000; printf "%.1f\n", v < 0 ? 0 : v }'
}

declare -a bare_first bare_motion16 first_frame menu_frame calm lit calm16 lit16 idle trans trans_x rss pano_cpu pano_fps
sampler=""
for ((r = 0; r < runs; r++)); do
    start_x
    if [ -n "$bare_sdl" ]; then
        t0=$(ns)
        t1=$("$bare_sdl" 2>/dev/null || true)
        bare_first+=($([ -n "$t1" ] && echo $(( (t1 - t0) / 1000000 )) || echo -))
    fi
    if [ -n "$bare_xcb" ]; then
        # The same motions, 16 ms apart, over the bare client's window.
        "$bare_xcb" >"$work/bare-xcb.out" &
        pid=$!
        for _ in $(seq 100); do [ -s "$work/bare-xcb.out" ] && break; sleep 0.01; done
        wid=$(head -n 1 "$work/bare-xcb.out") stage_scale=1 stage_x=0 stage_y=0
        bare_motion16+=($(motions 300 20 20 21 20 0.016))
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        pid=""
    fi
    start_guide
    for _ in $(seq 200); do [ -s "$work/frames.log" ] && break; sleep 0.01; done
    first_frame+=($(( ($(head -n 1 "$work/frames.log" | cut -d' ' -f1) - t_start) / 1000000 )))
    # Past the opening shows, as a user clicks them away; the main menu's first
    # frame is the first full frame after the last click.
    settle 0.3 4
    for _ in 1 2 3; do click 5 5; sleep 0.3; done
    settle 0.5 6
    on_screen "past the opening shows to the main menu" mainmenu

    read -r ix iy <<<"$(item "$main_code" 100)"
    calm+=($(motions 1000 20 20 21 20 0.004))
    lit+=($(motions 500 "$ix" "$iy" 20 20 0.004))
    calm16+=($(motions 300 20 20 21 20 0.016))
    lit16+=($(motions 200 "$ix" "$iy" 20 20 0.016))

    # Idle, with GUIDA_SCREENSHOT set (as every run here): the thread that
    # waits for the signal asking for a frame costs nothing while none comes.
    c0=$(cpu) t0=$(ns)
    sleep 5
    idle+=($(awk -v c=$(( $(cpu) - c0 )) -v t=$(( $(ns) - t0 )) 'BEGIN { printf "%.2f\n", 100 * c / t }'))

    # Nine screens: a menu, a card, back, another card, back, the main menu,
    # another menu, its card, the main menu again.
    sub=$(first_item 100) sub2=$(second_item 100) sub200=$(first_item 200)
    step "main menu: menu 100" "code 100" "$ix" "$iy"  # 1
    read -r x y <<<"$(item 100 "$sub")"  # 2 a card, its background coming in
    n0=$(wc -l <"$work/frames.log"); start_sampler
    step "menu 100: card $sub" "code $sub" "$x" "$y"; stop_sampler
    trans+=($(transition_cpu "$n0"))
    trans_x+=($(transition_cpu "$n0" 3))
    step "card $sub: Indietro" "code 100" "$back_x" "$back_y"  # 3
    read -r x y <<<"$(item 100 "$sub2")"; step "menu 100: card $sub2" "code $sub2" "$x" "$y"  # 4
    step "card $sub2: Indietro" "code 100" "$back_x" "$back_y"  # 5
    step "menu 100: Menu" mainmenu "$menu_x" "$menu_y"  # 6
    read -r x y <<<"$(item "$main_code" 200)"; step "main menu: menu 200" "code 200" "$x" "$y"  # 7
    read -r x y <<<"$(item 200 "$sub200")"; step "menu 200: card $sub200" "code $sub200" "$x" "$y"  # 8
    step "card $sub200: Menu" mainmenu "$menu_x" "$menu_y"  # 9
    rss+=($(awk '/VmRSS/ { printf "%.1f\n", $2 / 1024 }' /proc/"$pid"/status))

    # A panorama turning: the pointer held right of the box's centre.
    pano=$(first_item 700)
    read -r x y <<<"$(item "$main_code" 700)"; step "main menu: menu 700" "code 700" "$x" "$y"
    read -r x y <<<"$(item 700 "$pano")"; step "menu 700: panorama $pano" "code $pano" "$x" "$y"
    xp=$(awk -F= '/^xpan=/ { print $2 }' "$work/title/miravo.ini" | tr -d '\r')
    yp=$(awk -F= '/^ypan=/ { print $2 }' "$work/title/miravo.ini" | tr -d '\r')
    lp=$(awk -F= '/^lpan=/ { print $2 }' "$work/title/miravo.ini" | tr -d '\r')
    ap=$(awk -F= '/^apan=/ { print $2 }' "$work/title/miravo.ini" | tr -d '\r')
    xdotool mousemove $(at $((xp + lp * 9 / 10)) $((yp + ap / 2)))
    sleep 1
    f0=$(wc -l <"$work/frames.log") c0=$(cpu) t0=$(ns)
    sleep 5
    f1=$(wc -l <"$work/frames.log") c1=$(cpu) t1=$(ns)
    pano_cpu+=($(awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.1f\n", 100 * c / t }'))
    pano_fps+=($(awk -v f=$((f1 - f0)) -v t=$((t1 - t0)) 'BEGIN { printf "%.1f\n", f * 1e9 / t }'))
    stop_all
done

report() {  # name unit values...
    local name=$1 unit=$2
    shift 2
    printf "%-48s %8s %s   (runs: %s)\n" "$name" "$(printf '%s\n' "$@" | median)" "$unit" "$*"
}
echo
echo "Real program under Xvfb, $( [ "$GUIDA_WINDOWED" = 1 ] && echo "640 x 480 window" || echo "full screen $screen"), median of $runs runs"
report "process start to first frame" ms "${first_frame[@]}"
report "  a bare SDL window's first frame (reference)" ms "${bare_first[@]:--}"
report "CPU per pointer motion, nothing changes" "us" "${calm[@]}"
report "CPU per pointer motion, a roll-over lights" "us" "${lit[@]}"
report "CPU per motion 16 ms apart, nothing changes" "us" "${calm16[@]}"
report "CPU per motion 16 ms apart, a roll-over lights" "us" "${lit16[@]}"
report "  a bare xcb client, 16 ms apart (reference)" "us" "${bare_motion16[@]:--}"
report "CPU while idle (GUIDA_SCREENSHOT set)" "%" "${idle[@]}"
report "CPU while a card's background comes in" "%" "${trans[@]}"
report "  the X server's CPU meanwhile" "%" "${trans_x[@]}"
report "resident memory after nine screens" MB "${rss[@]}"
report "CPU while a panorama turns" "%" "${pano_cpu[@]}"
report "frames per second while a panorama turns" fps "${pano_fps[@]}"
