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
#      where each motion lights or puts out a roll-over (the CPU of a resting
#      guide over the same time is taken off);
#    - CPU while idle with GUIDA_SCREENSHOT set;
#    - CPU while a card's background comes in (a 0.5 s transition), over the
#      frames that paint the whole stage;
#    - resident memory after a tour of nine screens;
#    - CPU and frames per second while a panorama turns under a resting pointer.
#
# The machine may be shared: figures vary from run to run. Each real-run
# figure is printed for every run (RUNS, default 3) and as their median.
#
# Usage: scripts/bench.sh [--no-build] [--bench-only | --real-only]
# Environment: BUILD_DIR, JOBS (build jobs, default 3), RUNS, BENCH_FILTER,
# WINDOWED (1: a 640 x 480 window, the default; 0: full screen).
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
    "$build/bench/guida_bench" \
        --benchmark_filter="${BENCH_FILTER:-PointerMotion|WholeFrame|CardTransition|Atx100KB|BarePango|LoadAndLayout100KB|Panorama}"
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
# CPU time of the guide's threads in nanoseconds.
cpu() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%.0f\n", s }'; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) print "-"; else print v[int((NR + 1) / 2)] }'; }

start_x() {
    display=":$((200 + RANDOM % 300))"
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY="$display"
    for _ in $(seq 100); do xdotool getmouselocation >/dev/null 2>&1 && return; sleep 0.05; done
    echo "bench.sh: Xvfb did not start" >&2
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
    (cd "$work/title" && GUIDA_FRAME_LOG="$work/frames.log" GUIDA_SCREENSHOT="$work/shot.png" exec "$guida") \
        >"$work/guida.log" 2>&1 &
    pid=$!
    wid=""
    for _ in $(seq 200); do
        wid=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -n 1 || true)
        [ -n "$wid" ] && break
        sleep 0.02
    done
    [ -n "$wid" ] || { echo "bench.sh: no window"; cat "$work/guida.log"; exit 1; }
}

# Window pixel of a stage point (the frame fills the window in window mode).
at() { echo "--window $wid $1 $2"; }
click() { xdotool mousemove $(at "$1" "$2") sleep 0.05 click 1; }
# Centre of a menu item: menu code, target code.
item() { sqlite3 "$db" "select x + l / 2, y + a / 2 from menu where codice_menu = $1 and salto = $2" | tr '|' ' '; }
first_item() { sqlite3 "$db" "select salto from menu where codice_menu = $1 order by y, x limit 1"; }
second_item() { sqlite3 "$db" "select salto from menu where codice_menu = $1 order by y, x limit 1 offset 1"; }
main_code=$(sqlite3 "$db" "select codice_menu from menu where salto = 100 limit 1")

# Waits until no frame has come for `quiet` seconds (at most `limit` seconds).
settle() {
    local quiet=$1 limit=$2 t0 last now
    t0=$(ns)
    while :; do
        last=$(stat -c %Y%N "$work/frames.log" 2>/dev/null || echo 0)
        sleep "$quiet"
        now=$(stat -c %Y%N "$work/frames.log" 2>/dev/null || echo 0)
        [ "$now" = "$last" ] && return
        [ $(( ($(ns) - t0) / 1000000000 )) -ge "$limit" ] && return
    done
}

# Samples the guide's CPU (ns) every 10 ms into $work/cpu.log until stopped.
start_sampler() {
    (while kill -0 "$pid" 2>/dev/null; do echo "$(ns) $(cpu)"; sleep 0.01; done) >"$work/cpu.log" &
    sampler=$!
    for _ in $(seq 100); do [ -s "$work/cpu.log" ] && break; sleep 0.01; done
    sleep 0.05
}
stop_sampler() { kill "$sampler" 2>/dev/null || true; wait "$sampler" 2>/dev/null || true; }

# Percent of a core the guide used over the run of whole-stage frames that
# follows frame line `from` of the frame log (a transition), from the CPU
# samples just before its first frame and just after its last.
transition_cpu() {
    local from=$1 span
    span=$(tail -n +"$((from + 1))" "$work/frames.log" | awk '$4 == 640 && $5 == 480 { if (!a) a = $1; b = $1 } END { printf "%.0f %.0f\n", a, b }')
    read -r a b <<<"$span"
    awk -v a="$a" -v b="$b" '
        $1 <= a { t0 = $1; c0 = $2 }
        $1 >= b && !t1 { t1 = $1; c1 = $2 }
        END { if (!t0 || !t1 || t1 <= t0) print "-"; else printf "%.1f\n", 100 * (c1 - c0) / (t1 - t0) }' "$work/cpu.log"
}

# CPU per motion in microseconds: n motions between two stage points, 4 ms apart.
motions() {
    local n=$1 x1=$2 y1=$3 x2=$4 y2=$5 args=() i c0 c1 t0 t1 idle_c idle_t
    for ((i = 0; i < n; i++)); do
        if ((i % 2)); then args+=(mousemove $(at "$x2" "$y2") sleep 0.004); else args+=(mousemove $(at "$x1" "$y1") sleep 0.004); fi
    done
    xdotool mousemove $(at "$x2" "$y2")
    sleep 0.5
    c0=$(cpu) t0=$(ns)
    sleep 2
    idle_c=$(( $(cpu) - c0 )) idle_t=$(( $(ns) - t0 ))
    c0=$(cpu) t0=$(ns)
    xdotool "${args[@]}"
    sleep 0.1
    c1=$(cpu) t1=$(ns)
    awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v ic="$idle_c" -v it="$idle_t" -v n="$n" \
        'BEGIN { printf "%.1f\n", (c - ic * t / it) / n / 1000 }'
}

declare -a first_frame menu_frame calm lit idle trans rss pano_cpu pano_fps
sampler=""
for ((r = 0; r < runs; r++)); do
    start_x
    start_guide
    for _ in $(seq 200); do [ -s "$work/frames.log" ] && break; sleep 0.01; done
    first_frame+=($(( ($(head -n 1 "$work/frames.log" | cut -d' ' -f1) - t_start) / 1000000 )))
    # Past the opening shows, as a user clicks them away; the main menu's first
    # frame is the first full frame after the last click.
    settle 0.3 4
    for _ in 1 2 3; do click 5 5; sleep 0.3; done
    settle 0.5 6

    read -r ix iy <<<"$(item "$main_code" 100)"
    calm+=($(motions 1000 20 20 21 20))
    lit+=($(motions 500 "$ix" "$iy" 20 20))

    # Idle, with GUIDA_SCREENSHOT set (as every run here): the thread that
    # waits for the signal asking for a frame costs nothing while none comes.
    c0=$(cpu) t0=$(ns)
    sleep 5
    idle+=($(awk -v c=$(( $(cpu) - c0 )) -v t=$(( $(ns) - t0 )) 'BEGIN { printf "%.2f\n", 100 * c / t }'))

    # Nine screens: a menu, a card, back, another card, back, the main menu,
    # another menu, its card, the panorama menu.
    sub=$(first_item 100); sub2=$(second_item 100)
    click "$ix" "$iy"; settle 0.4 5                                       # 1 menu 100
    read -r x y <<<"$(item 100 "$sub")"                                    # 2 card, its background
    n0=$(wc -l <"$work/frames.log"); start_sampler                        #   coming in
    click "$x" "$y"; settle 0.4 5; stop_sampler
    trans+=($(transition_cpu "$n0"))
    click 147 466; settle 0.4 5                                           # 3 back
    read -r x y <<<"$(item 100 "$sub2")"; click "$x" "$y"; settle 0.4 5   # 4 another card
    click 147 466; settle 0.4 5                                           # 5 back
    click 307 466; settle 0.4 5                                           # 6 main menu
    read -r x y <<<"$(item "$main_code" 200)"; click "$x" "$y"; settle 0.4 5  # 7 menu 200
    read -r x y <<<"$(item 200 "$(first_item 200)")"; click "$x" "$y"; settle 0.4 5  # 8 card
    click 307 466; settle 0.4 5                                           # 9 main menu
    rss+=($(awk '/VmRSS/ { printf "%.1f\n", $2 / 1024 }' /proc/"$pid"/status))

    # A panorama turning: the pointer held right of the box's centre.
    read -r x y <<<"$(item "$main_code" 700)"; click "$x" "$y"; settle 0.4 5
    read -r x y <<<"$(item 700 "$(first_item 700)")"; click "$x" "$y"; settle 0.4 5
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
echo "Real program under Xvfb, $( [ "$GUIDA_WINDOWED" = 1 ] && echo "640 x 480 window" || echo "full screen 1024 x 768"), median of $runs runs"
report "process start to first frame" ms "${first_frame[@]}"
report "CPU per pointer motion, nothing changes" "us" "${calm[@]}"
report "CPU per pointer motion, a roll-over lights" "us" "${lit[@]}"
report "CPU while idle (GUIDA_SCREENSHOT set)" "%" "${idle[@]}"
report "CPU while a card's background comes in" "%" "${trans[@]}"
report "resident memory after nine screens" MB "${rss[@]}"
report "CPU while a panorama turns" "%" "${pano_cpu[@]}"
report "frames per second while a panorama turns" fps "${pano_fps[@]}"
