# shellcheck shell=bash
# Pieces the end-to-end scripts share, sourced by each of them. They work on
# the script's own variables: work (its scratch folder), title (the guide's
# caption), pid (the guide's process), xvfb and wid; and they call the
# script's own fail.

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

# An X server of its own, on a display picked at random from $1 on; returns
# once it answers. Sets xvfb and DISPLAY.
start_xvfb() {  # first-display WxHxDEPTH
    display=":$(($1 + RANDOM % 400))"
    Xvfb "$display" -screen 0 "$2" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    export DISPLAY="$display"
    for _ in $(seq 50); do xdotool getmouselocation >/dev/null 2>&1 && break; sleep 0.1; done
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
