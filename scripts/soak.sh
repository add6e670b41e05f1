#!/usr/bin/env bash
# Soak run: builds the Release guide, makes the demo title, runs the guide
# under Xvfb and sends random pointer moves, clicks and keys with xdotool for
# MINUTES (default 10). Every few seconds it samples the guide's resident
# memory and CPU time, and a screenshot (without the pointer, which Xvfb
# draws into its frame buffer). Reports crashes (a death by signal or a
# failing exit status), a window that vanished, a guide that stopped answering
# (a screen unchanged under input for QUIET_LIMIT seconds while the guide's
# event loop used under 1% of a CPU or all of one: stuck or spinning), the screens seen, and memory
# over time. A guide closed through its own exit command is started again and
# counted. A screen that stands still may be a message box, which answers the
# pointer only: its buttons are clicked. The run fails on a crash, on a guide
# that stops answering, on resident memory that grows by more than
# GUIDA_SOAK_MAX_GROWTH_MB (default 64) after the first tour of the screens,
# and on an event loop that leaves a request waiting for more than a second:
# after each burst of input the guide is asked for a screenshot (SIGUSR1, handled by the
# loop like any event), and the answer must come within STALL_LIMIT_MS of the
# loop's own time (the wall time less the loop's wait for a processor). Two of
# the demo's card texts are replaced by hostile ones (a 64 KB word, 256 KB of
# zero bytes), which the guide must show without holding its loop.
# At its end the guide is started again and cut short while it prints a long
# text (the card "Roma", its text made 4 MB long), once for each of: SIGTERM
# with TMPDIR set, SIGHUP with TMPDIR unset (the print service's document in
# /tmp), SIGHUP and SIGQUIT while a PDF named by GUIDA_PRINT_TO_PDF is written
# as "<name>.part". The run fails when a file of the print outlives the guide
# (the file the guide had open, wherever it was), when the PDF itself is
# written, or when no print was seen under way.
#   scripts/soak.sh [MINUTES]
# GUIDA_SOAK_TITLE=FOLDER runs it on a copy of that title instead of the demo
# (e.g. a damaged copy).
set -euo pipefail
cd "$(dirname "$0")/.."
MINUTES="${1:-10}"
SAMPLE_EVERY=5     # seconds between samples
QUIET_LIMIT=30     # seconds of an unchanged screen under input before the guide's CPU use is judged
STALL_LIMIT_MS=1000  # longest wait for the event loop to answer
MAX_GROWTH_KB=$(( ${GUIDA_SOAK_MAX_GROWTH_MB:-64} * 1024 ))
# Where a message box stands on the 1024 x 768 screen: 432 x 119 pixels of the
# 640 x 480 screen, centred, scaled by 1.6 (its top-left corner at 166, 289).
BOX_LEFT=166
BOX_TOP=289

scripts/install-deps.sh
# The Release build of test.sh (tests built too, a warning an error): CI builds it once.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
cmake -S . -B build-plain -G Ninja -DCMAKE_BUILD_TYPE=Release -DGUIDA_TESTS=ON -DGUIDA_WERROR=ON >/dev/null
cmake --build build-plain -j "${GUIDA_JOBS:-$(nproc)}" --target guida make-demo-title >/dev/null

root="$(pwd)"
work="$(mktemp -d)"
xvfb_pid=""
guide_pid=""
cleanup() {
  # A guide that does not end on TERM (a stuck event loop) is killed.
  if [ -n "$guide_pid" ] && kill "$guide_pid" 2>/dev/null; then
    for _ in $(seq 50); do kill -0 "$guide_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$guide_pid" 2>/dev/null || true
  fi
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

if [ -n "${GUIDA_SOAK_TITLE:-}" ]; then
  cp -r "$GUIDA_SOAK_TITLE" "$work/title"
else
  build-plain/make-demo-title "$work/title" >/dev/null
  # Texts with no place to break a line: the first cards of the first menu.
  head -c 65536 /dev/zero | tr '\0' 'a' | sed 's/^/<p>/' >"$work/title/media/text/1011.atx"
  head -c 262144 /dev/zero >"$work/title/media/text/1021.atx"
fi
exec 5>"$work/display"
Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -1 "$work/display")"
export SDL_AUDIODRIVER=dummy

starts=0
crashes=0
normal_exits=0
start_guide() {
  (cd "$work/title" && GUIDA_SCREENSHOT="$work/answer.png" exec "$root/build-plain/guida") >>"$work/guide.log" 2>&1 &
  guide_pid=$!
  starts=$((starts + 1))
  sleep 2
}

# Random input over the 1024 x 768 screen. A third of the clicks land in the
# bottom band, where the guide's command labels (back, menu, help, music, exit)
# stand: uniform clicks alone hit them so rarely that a run stays on a few screens.
KEYS=(Left Right Up Down Return space Tab Escape Page_Up Page_Down Home End a m x 1 2 F1 BackSpace)
moves=0
clicks=0
keys=0
stalls=0
longest_answer=0
longest_queued=0  # the longest of those waits for a processor
# Asks the loop for a screenshot and waits for it: how long the loop kept the
# request waiting is the time from the request to the answer (the file's own
# time, not when this script, itself starved on a busy machine, saw it) less the
# time the loop's thread stood ready to run with no processor free (its
# scheduler statistics: the kernel's count of the thread's wait on the run
# queue). What is left is the loop's own time: running its handlers, or blocked
# in a wait of its own; a loop that holds a request up holds it on its own time.
# A busy machine still lengthens that a little (handlers run slower on a core
# shared with others; a thread or a server the loop waits for may itself wait
# for a processor), far less than the limit at 16 busy processes on 8 cores.
# The wait gives up after twice the limit of the loop's own time, or a minute.
loop_times() {  # the loop thread's time running and waiting to run, ns (without the kernel's count: 0 0, wall time)
  local run=0 wait=0 _
  read -r run wait _ <"/proc/$guide_pid/task/$guide_pid/schedstat" 2>/dev/null || true
  echo "$run $wait"
}
probe_loop() {
  local t0 t ms queued wait0 wait1 answered _
  rm -f "$work/answer.png"
  read -r _ wait0 <<<"$(loop_times)"
  t0=$(date +%s%N)
  kill -USR1 "$guide_pid" 2>/dev/null || return 0
  while [ ! -e "$work/answer.png" ] && kill -0 "$guide_pid" 2>/dev/null; do
    t=$(date +%s%N)
    read -r _ wait1 <<<"$(loop_times)"
    ms=$(( (t - t0 - (wait1 - wait0)) / 1000000 ))
    if [ $ms -gt $((2 * STALL_LIMIT_MS)) ] || [ $(( (t - t0) / 1000000 )) -gt 60000 ]; then break; fi
    sleep 0.01
  done
  kill -0 "$guide_pid" 2>/dev/null || return 0
  read -r _ wait1 <<<"$(loop_times)"
  answered=$(date -r "$work/answer.png" +%s%N 2>/dev/null || date +%s%N)
  queued=$(( (wait1 - wait0) / 1000000 ))
  ms=$(( (answered - t0) / 1000000 - queued ))
  [ $ms -lt 0 ] && ms=0
  [ $ms -gt $longest_answer ] && longest_answer=$ms
  [ $queued -gt $longest_queued ] && longest_queued=$queued
  if [ $ms -gt $STALL_LIMIT_MS ]; then
    stalls=$((stalls + 1))
    import -window root "build/soak-stall-$stalls.png" 2>/dev/null || true
    echo "STALL: the event loop kept a request waiting ${ms} ms of its own time (and ${queued} ms more waiting for a processor; the screen then: build/soak-stall-$stalls.png)"
  fi
}
# A screen that has stood still for a while may be a message box (the exit
# question among them), which takes no key: a click on the middle of its close
# button (box pixels 181..249), then on its stay button (253..321), both at y 90,
# answers either kind (each click falls outside the other kind's buttons).
probe_still_screen() {
  local x
  for x in 215 287; do
    xdotool mousemove $((BOX_LEFT + x * 8 / 5)) $((BOX_TOP + 90 * 8 / 5)) click 1 2>/dev/null || true
    clicks=$((clicks + 1))
    sleep 0.5
  done
}

# Eight random actions, 50 ms apart, in one xdotool run.
poke() {
  local cmd=() n
  for _ in 1 2 3 4 5 6 7 8; do
    n=$((RANDOM % 10))
    if [ $n -lt 4 ]; then
      cmd+=(mousemove $((RANDOM % 1024)) $((RANDOM % 768)))
      moves=$((moves + 1))
    elif [ $n -lt 6 ]; then
      cmd+=(mousemove $((RANDOM % 1024)) $((RANDOM % 768)) click 1)
      clicks=$((clicks + 1))
    elif [ $n -lt 7 ]; then
      cmd+=(mousemove $((RANDOM % 1024)) $((728 + RANDOM % 40)) click 1)
      clicks=$((clicks + 1))
    else
      cmd+=(key "${KEYS[$((RANDOM % ${#KEYS[@]}))]}")
      keys=$((keys + 1))
    fi
    cmd+=(sleep 0.05)
  done
  xdotool "${cmd[@]}" 2>/dev/null || true
}

start_guide
ticks=$(getconf CLK_TCK)
end=$(( $(date +%s) + MINUTES * 60 ))
next_sample=0
last_change=$(date +%s)
last_hash=""
quiet_cpu=0
declare -A distinct=()
no_answer=0
rss_series=()
echo "time_s  rss_kb  cpu_%  loop_ticks  distinct_screens"
t0=$(date +%s)
prev_cpu=0
prev_t=$t0
while [ "$(date +%s)" -lt "$end" ]; do
  if ! kill -0 "$guide_pid" 2>/dev/null; then
    set +e; wait "$guide_pid"; rc=$?; set -e
    if [ $rc -eq 0 ]; then
      normal_exits=$((normal_exits + 1))
    else
      crashes=$((crashes + 1))
      echo "CRASH: the guide ended with status $rc (a signal is 128+N); its last lines:"
      tail -5 "$work/guide.log"
    fi
    start_guide
    prev_cpu=0
    rss_series=()  # memory is followed in one run of the guide
    last_hash=""
    last_change=$(date +%s)
    continue
  fi
  if [ $(( $(date +%s) - last_change )) -ge 10 ]; then probe_still_screen; fi
  poke
  probe_loop
  now=$(date +%s)
  # A guide that has just ended is handled at the top of the loop.
  if [ "$now" -ge "$next_sample" ] && kill -0 "$guide_pid" 2>/dev/null; then
    next_sample=$((now + SAMPLE_EVERY))
    hash=$(import -window root rgb:- 2>/dev/null | md5sum | cut -c1-32)
    distinct[$hash]=1
    read -r utime stime < <(awk '{print $14, $15}' "/proc/$guide_pid/stat" 2>/dev/null || echo "0 0")
    cpu=$((utime + stime))
    # The event loop's own thread (the sound and video threads run on their own).
    read -r mutime mstime < <(awk '{print $14, $15}' "/proc/$guide_pid/task/$guide_pid/stat" 2>/dev/null || echo "0 0")
    main_cpu=$((mutime + mstime))
    if [ "$hash" != "$last_hash" ]; then last_change=$now; last_hash=$hash; quiet_cpu=$main_cpu; fi
    if [ $((now - last_change)) -ge $QUIET_LIMIT ]; then
      # The screen stands still under input. A guide that waits for the right
      # click spends a little of its event loop's CPU on every pointer event;
      # none at all is a loop stuck in a wait, all of it one spinning.
      used=$(( (main_cpu - quiet_cpu) * 100 / ticks / (now - last_change) ))
      if [ $used -lt 1 ] || [ $used -ge 95 ]; then
        no_answer=$((no_answer + 1))
        echo "NO ANSWER: the screen has not changed for $((now - last_change)) s under input, CPU ${used}%"
      fi
      last_change=$now
      quiet_cpu=$main_cpu
    fi
    # A guide that is closing has no window for a moment: it counts only
    # when it is still there, windowless, a few seconds later.
    if ! xdotool search --pid "$guide_pid" >/dev/null 2>&1; then
      sleep 3
      if kill -0 "$guide_pid" 2>/dev/null && ! xdotool search --pid "$guide_pid" >/dev/null 2>&1; then
        no_answer=$((no_answer + 1))
        echo "NO WINDOW: the guide (pid $guide_pid) is alive without a window"
      fi
      continue
    fi
    rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$guide_pid/status" 2>/dev/null || echo 0)
    dt=$((now - prev_t)); [ $dt -le 0 ] && dt=1
    pct=$(( (cpu - prev_cpu) * 100 / ticks / dt ))
    prev_cpu=$cpu; prev_t=$now
    rss_series+=("$((now - t0)):$rss")
    printf '%6d  %6d  %5d  %10d  %d\n' $((now - t0)) "$rss" "$pct" "$main_cpu" "${#distinct[@]}"
  fi
done

# A print cut short: the guide, on the main menu, opens "Città d'arte", then
# "Roma" (its text 4 MB long), and clicks "Stampa" (places from the title's
# own tables, stage pixels scaled by 1.6 to the screen); once the guide has the
# print's file open (among its open files: the print service's document in the
# temp folder, or a PDF's "<name>.part"), the signal ends the guide. Nothing of
# the print stays.
print_left=0
# The print's files the guide has open.
open_print_files() {
  local fd target
  for fd in /proc/"$guide_pid"/fd/*; do
    target=$(readlink "$fd" 2>/dev/null) || continue
    case "$target" in */guida-print-* | *.part) echo "$target" ;; esac
  done
}
print_cut_short() {  # route (service, pdf), temp folder (tmpdir: TMPDIR set, system: unset), signal
  local route=$1 temp=$2 sig=$3 db x y stage_click tmp pdf="$work/out/stampa.pdf" what
  what="$route, TMPDIR ${temp/tmpdir/set}, SIG$sig"
  what="${what/system/unset}"
  db=$(ls "$work"/title/data/*.mdb 2>/dev/null | head -1)
  stage_click() { xdotool mousemove $(( $1 * 8 / 5 )) $(( $2 * 8 / 5 )) sleep 0.3 mousemove $(( $1 * 8 / 5 + 1 )) $(( $2 * 8 / 5 )) sleep 0.3 click 1 2>/dev/null || true; sleep "$3"; }
  item() { sqlite3 "$db" "select (x + l / 2) || ' ' || (y + a / 2) from menu where codice_menu = $1 and salto = $2" 2>/dev/null; }
  if [ -z "$db" ] || [ -z "$(item 0 100)" ] || [ -z "$(item 100 101)" ] || [ ! -f "$work/title/media/text/1011.atx" ]; then
    echo "print cut short: skipped (the title has no card Roma under Città d'arte)"
    return 0
  fi
  tmp="$work/tmp"
  rm -rf "$tmp" "$work/out"
  mkdir -p "$tmp" "$work/out"
  if [ -n "$guide_pid" ] && kill "$guide_pid" 2>/dev/null; then wait "$guide_pid" 2>/dev/null || true; fi
  (
    cd "$work/title"
    if [ "$temp" = tmpdir ]; then export TMPDIR="$tmp"; else unset TMPDIR; fi
    if [ "$route" = pdf ]; then export GUIDA_PRINT_TO_PDF="$pdf"; else unset GUIDA_PRINT_TO_PDF; fi
    exec "$root/build-plain/guida"
  ) >>"$work/guide.log" 2>&1 &
  guide_pid=$!
  sleep 3
  for _ in 1 2 3; do stage_click 320 240 2; done  # past the opening shows
  read -r x y <<<"$(item 0 100)"; stage_click "$x" "$y" 4
  read -r x y <<<"$(item 100 101)"; stage_click "$x" "$y" 5
  x=$(sqlite3 "$db" "select (cast(a.valore as integer) + cast(b.valore as integer)) / 2 from parametri a, parametri b
                     where a.variabile = 'x1_stampa' and b.variabile = 'x2_stampa'")
  stage_click "$x" 466 0
  local seen="" t0
  t0=$(date +%s)
  while [ -z "$seen" ] && [ $(( $(date +%s) - t0 )) -lt 30 ] && kill -0 "$guide_pid" 2>/dev/null; do
    seen=$(open_print_files)
    sleep 0.1
  done
  if [ -z "$seen" ]; then
    print_left=1
    import -window root build/soak-print.png 2>/dev/null || true
    echo "PRINT ($what): no print was seen under way (no file of a print open; the screen: build/soak-print.png)"
    return 0
  fi
  kill -"$sig" "$guide_pid" 2>/dev/null || true
  for _ in $(seq 50); do kill -0 "$guide_pid" 2>/dev/null || break; sleep 0.1; done
  set +e; wait "$guide_pid"; rc=$?; set -e
  guide_pid=""
  local left f
  left=$(find "$tmp" "$work/title" "$work/out" -newer "$work/display" \( -name 'guida-print-*' -o -name '*.part' \) -printf '%f (%s bytes) ')
  for f in $seen; do  # those outside the folders searched above
    if [ -e "$f" ] && [[ "$f" != "$work"/* ]]; then left+="$f "; fi
  done
  if [ -e "$pdf" ]; then left+="$pdf (the PDF of a print cut short) "; fi
  if [ "$rc" -ne 0 ]; then
    # The signal ends the guide as a close does: a death by it would leave the files.
    print_left=1
    echo "PRINT ($what): the guide ended with status $rc (0 expected)"
  fi
  if [ -n "$left" ]; then
    print_left=1
    echo "PRINT LEFT ($what): the guide ended while printing (status $rc) and left $left"
  else
    echo "print cut short ($what): the guide ended while printing (status $rc), no file of the print left ($seen)"
  fi
}
# Roma's text, 4 MB long (48,193 lines of 83 bytes).
awk 'BEGIN { for (i = 0; i < 48193; i++) print "<p>Il Colosseo, la città eterna e le sue piazze, le fontane e i palazzi dei papi." }' \
  >"$work/title/media/text/1011.atx"
print_cut_short service tmpdir TERM
print_cut_short service system HUP
print_cut_short pdf tmpdir HUP
print_cut_short pdf system QUIT

# Memory after the first tour of the screens (the first third of the run, at
# least 20 s) against the highest reached later in the same run of the guide.
n=${#rss_series[@]}
settle=$(( n / 3 )); [ $settle -lt 4 ] && settle=$(( n > 4 ? 4 : n - 1 ))
[ $settle -lt 0 ] && settle=0
base=0
[ $n -gt 0 ] && base=${rss_series[$settle]#*:}
peak=$base
for s in "${rss_series[@]:$settle:$n}"; do v=${s#*:}; [ "$v" -gt "$peak" ] && peak=$v; done
growth=$(( peak - base ))
echo "input sent: $moves moves, $clicks clicks, $keys keys"
echo "starts: $starts  normal exits: $normal_exits  crashes: $crashes  no answer: $no_answer  stalls: $stalls  distinct screens: ${#distinct[@]}"
echo "longest wait for the event loop: ${longest_answer} ms of its own time (at most ${STALL_LIMIT_MS} ms), besides ${longest_queued} ms at most waiting for a processor"
echo "resident memory after the first tour: ${base} kB; highest after it: ${peak} kB (+${growth} kB, at most +${MAX_GROWTH_KB} kB)"
if [ $growth -gt $MAX_GROWTH_KB ]; then
  echo "MEMORY: resident memory grew by ${growth} kB after the first tour"
fi
if [ $print_left -gt 0 ]; then
  echo "soak: FAILED"
  exit 1
fi
if [ $crashes -gt 0 ] || [ $no_answer -gt 0 ] || [ $stalls -gt 0 ] || [ $growth -gt $MAX_GROWTH_KB ]; then
  echo "soak: FAILED"
  exit 1
fi
echo "soak: passed"
