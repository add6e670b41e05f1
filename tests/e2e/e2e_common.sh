# shellcheck shell=bash
# Pieces the end-to-end scripts share, sourced by each of them. They work on
# the script's own variables: work (its scratch folder), title (the guide's
# caption), pid (the guide's process), xvfb, wid and db (the title's
# database); and they call the script's own fail.

# The demo title in folder $2: the test run's shared title linked (the guide
# only adds files of its own), or a fresh one made by the generator $1.
demo_title_into() {  # make-demo-title folder
    if [ -n "${GUIDA_DEMO_TITLE:-}" ] && [ -d "$GUIDA_DEMO_TITLE" ]; then
        cp -al "$GUIDA_DEMO_TITLE" "$2"
    else
        "$1" "$2" >/dev/null
    fi
}

# The caption of a title's windows: titolo of its miravo.ini.
title_caption() {  # title-folder
    grep -i '^titolo' "$1/miravo.ini" | head -n 1 | cut -d= -f2- | tr -d '\r'
}

# An X server of its own, on the first display number no other server holds
# (the server picks it: runs side by side never share one); returns once it
# answers, within a minute however busy the machine. Sets xvfb and DISPLAY.
# -noreset: the server would otherwise start over each time its last client
# leaves (the probe below), refusing the next program while it does.
start_xvfb() {  # WxHxDEPTH
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp -noreset 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    for _ in $(seq 600); do
        [ -s "$work/display" ] && break
        kill -0 "$xvfb" 2>/dev/null || fail "Xvfb did not start"
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb named no display"
    export DISPLAY=":$(head -n 1 "$work/display")"
    for _ in $(seq 600); do xdotool getmouselocation >/dev/null 2>&1 && return 0; sleep 0.1; done
    fail "the X server on $DISPLAY does not answer"
}

# Waits up to 40 s (a sanitized guide on a loaded machine is slow to start)
# for a visible window captioned $title among those that
# `xdotool search --onlyvisible ARGS...` finds, and sets wid to it (empty
# when none came). Fails with MESSAGE when the guide ends first.
wait_for_window() {  # message search-args...
    local message=$1 w
    shift
    wid=""
    for _ in $(seq 400); do
        for w in $(xdotool search --onlyvisible "$@" 2>/dev/null || true); do
            [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$title" ] && wid=$w && break
        done
        [ -n "$wid" ] && return 0
        kill -0 "$pid" 2>/dev/null || fail "$message"
        sleep 0.1
    done
}

# Waits for the window of the guide just started ($pid), as wait_for_window
# does; fails when none came.
wait_for_guide_window() {
    wait_for_window "guida ended early" --pid "$pid"
    [ -n "$wid" ] || fail "no window of the guide titled '$title'"
}

# The guide's screens as they open, build and close, in its log
# ($work/guida.log): the scripts wait for what the guide did, not for a time.
export GUIDA_LOG=screens

# Waits up to $2 seconds for a line matching the extended pattern $1 in the
# guide's log; false when none came. Fails when the guide ends first.
wait_for_log() {  # pattern seconds
    local _
    for _ in $(seq $(($2 * 10))); do
        grep -qE "$1" "$work/guida.log" && return 0
        kill -0 "$pid" 2>/dev/null || fail "guida ended while waiting for '$1'"
        sleep 0.1
    done
    grep -qE "$1" "$work/guida.log"
}

# Moves the pointer to display pixel (x, y) and returns once it is there.
# (xdotool's --sync waits for the pointer to leave the place it stands on:
# sent to where it already is, it would wait 15 s in vain.)
pointer_to() {  # x y
    [ "$(xdotool getmouselocation 2>/dev/null | cut -d' ' -f1,2)" = "x:$1 y:$2" ] && return 0
    xdotool mousemove --sync "$1" "$2"
}

# A click at display pixel (x, y). The pointer comes to the point twice, so
# that a screen still building sees it once it is ready.
point_and_click() {  # x y
    pointer_to "$1" "$2"
    sleep 0.2
    pointer_to $(($1 + 1)) "$2"
    sleep 0.2
    xdotool click 1
}

# Waits up to $3 seconds for a line matching the extended pattern $1 in the
# guide's log, or for the log to grow past $2 lines (the guide did something
# else: a screen opened or was built); false when neither came. Fails when the
# guide ends first.
wait_for_log_or_more() {  # pattern lines seconds
    local _
    for _ in $(seq $(($3 * 10))); do
        grep -qE "$1" "$work/guida.log" && return 0
        [ "$(wc -l <"$work/guida.log")" -gt "$2" ] && return 1
        kill -0 "$pid" 2>/dev/null || fail "guida ended while waiting for '$1'"
        sleep 0.1
    done
    grep -qE "$1" "$work/guida.log"
}

# Clicks at display pixel (x, y) until the guide's log has a line matching
# $3, waiting up to $4 seconds after each click (a screen still being built
# takes no click) and clicking again at once when the guide went on to
# another step (the opening shows, one after the other); fails after 30
# clicks.
click_until() {  # x y pattern seconds
    local _ lines
    for _ in $(seq 30); do
        grep -qE "$3" "$work/guida.log" && return 0
        lines=$(wc -l <"$work/guida.log")
        point_and_click "$1" "$2"
        wait_for_log_or_more "$3" "$lines" "$4" && return 0
    done
    fail "no '$3' after 30 clicks at $1,$2"
}

# The centre of the item of menu $1 that opens $2, from the title's own table.
item() { sqlite3 "$db" "select x + l / 2, y + a / 2 from menu where codice_menu = $1 and salto = $2"; }
# Clicks the item of menu $1 that opens $2 until screen $2 opens, then waits for its build.
open_item() {  # menu code
    local x y
    read -r x y < <(item "$1" "$2" | tr '|' ' ')
    click_until "$x" "$y" "screens\]: open [a-z_]+ \(code $2," 5
    # A minute on a quiet machine, more on a busy one (a sanitized guide lays out a long text slowly).
    wait_for_log "screens\]: build [a-z_]+ \(code $2\)" $(($(busy_limit_ms 60000) / 1000)) || fail "screen $2 was not built"
}

# The display x of command label $1 ("copia", "stampa"...): the middle of
# its span on the command bar (rows x1_ and x2_ of table parametri). The
# bar's labels stand at y 466.
label_x() {  # name
    sqlite3 "$db" "select (cast(a.valore as integer) + cast(b.valore as integer)) / 2 from parametri a, parametri b
                   where a.variabile = 'x1_$1' and b.variabile = 'x2_$1'"
}

# Past the opening shows (the publisher's clip, the logo show, the opening
# video; a click passes over each) to the main menu, clicking at (x, y).
pass_opening_shows() {  # x y
    click_until "$1" "$2" 'screens\]: open mainmenu' 2
    wait_for_log 'screens\]: build mainmenu' 60 || fail "the main menu was not built"
}

# From the start on a 640 x 480 display to the card "Roma": past the opening
# shows, then "Città d'arte", then "Roma".
open_roma() {
    pass_opening_shows 320 240
    open_item 0 100
    open_item 100 101
}

# A wall-clock limit of $1 ms as a busy machine meets it: on a machine with
# more runnable tasks than processors each one runs that much slower, so the
# limit grows by the load per processor (the last minute's, from
# /proc/loadavg); a quiet machine keeps it as it is.
busy_limit_ms() {  # ms
    awk -v ms="$1" -v n="$(nproc)" '{ f = $1 / n; if (f < 1) f = 1; printf "%d\n", ms * f }' /proc/loadavg
}
