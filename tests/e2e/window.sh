# Sourced inside an Xvfb session: starts the dialer and waits for its window.
# start_window SONARO LOG sets pid (the program), window (its X id), WIDTH and HEIGHT.
start_window() {
    "$1" 2>"$2" &
    pid=$!
    for _ in $(seq 100); do
        window=$(xdotool search --onlyvisible --name '^Sonaro$' 2>/dev/null | head -n 1)
        [ -n "$window" ] && break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        echo "the window never showed; the program said:"
        tail -n 20 "$2"
        kill "$pid" 2>/dev/null
        exit 1
    fi
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
}
