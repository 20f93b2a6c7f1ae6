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
    [ -n "$window" ] || { echo "the window never showed"; kill "$pid"; exit 1; }
    sleep 0.5
    eval "$(xdotool getwindowgeometry --shell "$window")"
}
