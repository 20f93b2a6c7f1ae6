# Sourced inside an Xvfb session: starts the dialer and waits for its window.
# start_window SONARO LOG sets pid (the program), window (its X id), WIDTH and HEIGHT.

# The X id of the first shown window whose title matches, once it shows (up to 10 s); else empty.
wait_for_window() { # title-pattern
    local found= i
    for i in $(seq 100); do
        found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)
        [ -n "$found" ] && break
        sleep 0.1
    done
    echo "$found"
}

start_window() {
    "$1" 2>"$2" &
    pid=$!
    window=$(wait_for_window '^Sonaro$')
    if [ -z "$window" ]; then
        echo "the window never showed; the program said:"
        tail -n 20 "$2"
        kill "$pid" 2>/dev/null
        exit 1
    fi
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
}
