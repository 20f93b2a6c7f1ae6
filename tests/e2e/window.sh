# Sourced inside an Xvfb session: starts the dialer and waits for its window.
# start_window SONARO LOG sets pid (the program), window (its X id), WIDTH and HEIGHT.
# keep_disk_sound PIPE FILE, disk_sound_closed, cut_disk_sound COPY, stop_disk_sound: SDL's disk
# driver's recording, kept whole across the device's openings.

# SDL's disk driver starts its file afresh at each opening of the device, and a call opens it
# again with deeper buffering than a key had: written through a pipe, every opening is kept.
keep_disk_sound() { # pipe (SDL_DISKAUDIOFILE) file
    disk_pipe=$1 disk_file=$2
    mkfifo "$disk_pipe"
    (while :; do cat "$disk_pipe" >>"$disk_file"; done) </dev/null >/dev/null 2>&1 &
    disk_keeper=$!
}

# Waits (up to 10 s) until the program has closed the device, and what it wrote is in the file.
disk_sound_closed() {
    for _ in $(seq 200); do
        ls -l /proc/"$pid"/fd 2>/dev/null | grep -q "$disk_pipe" || break
        sleep 0.05
    done
    sleep 0.2
}

# What was recorded so far goes to COPY, and the recording starts again empty.
cut_disk_sound() { # copy
    cp "$disk_file" "$1"
    : >"$disk_file"
}

stop_disk_sound() {
    kill "$disk_keeper" 2>/dev/null
    pkill -x -f "cat $disk_pipe"
}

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
