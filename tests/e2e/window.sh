# Sourced inside an Xvfb session: starts the dialer and waits for its window.
# start_window SONARO LOG sets pid (the program), window (its X id), WIDTH and HEIGHT.
# keep_disk_sound PIPE FILE, disk_sound_closed, cut_disk_sound COPY, stop_disk_sound: SDL's disk
# driver's recording, kept whole across the device's openings.
# start_weston W H SCALE SHELL LOG, start_phone_shell WxH LOG, start_wayland_window SONARO LOG,
# stop_weston: Weston in an X window that xdotool reaches (a phone's kiosk shell at scale 2, or
# a desktop's shell), and the dialer in it; window, WIDTH and HEIGHT are then Weston's.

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

# Weston in a window of the X display, through which xdotool's mouse and keyboard reach it.
start_weston() { # width height (logical) scale shell log
    export WAYLAND_DISPLAY=weston-in-x
    : >"$5"
    weston --backend=x11-backend.so --use-pixman --width="$1" --height="$2" --scale="$3" \
        --socket="$WAYLAND_DISPLAY" --idle-time=0 --shell="$4" --log="$5" >/dev/null 2>&1 &
    weston_pid=$!
    window=
    for _ in $(seq 100); do
        [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && window=$(sed -n 's/.*x11 output .*, window id \([0-9]*\)$/\1/p' "$5" | head -n 1)
        [ -n "$window" ] && break
        sleep 0.05
    done
    [ -n "$window" ] || { echo "Weston did not start:"; tail -n 20 "$5"; exit 1; }
    sleep 1 # its shell's panel and background
    eval "$(xdotool getwindowgeometry --shell "$window")"
}

# A phone's screen (in pixels, at scale 2), whose kiosk shell gives every window the whole screen
# without a frame, as a phone's shell does.
start_phone_shell() { # WxH log
    start_weston $((${1%x*} / 2)) $((${1#*x} / 2)) 2 kiosk-shell.so "$2"
}

# Started once it has laid out its window on Weston's screen (up to 10 s).
start_wayland_window() { # sonaro log
    "$1" 2>"$2" &
    pid=$!
    for _ in $(seq 100); do grep -q '^DEBUG: window ' "$2" && break; sleep 0.1; done
    grep -q '^DEBUG: window ' "$2" || { echo "the window never showed; the program said:"; tail -n 20 "$2"; exit 1; }
    sleep 1
}

stop_weston() {
    [ -n "${weston_pid:-}" ] || return 0
    kill "$weston_pid" 2>/dev/null
    wait "$weston_pid" 2>/dev/null
}
