# Sourced by the end-to-end scripts: private sound servers as a desktop or a phone runs them, each
# in a folder of its own, with null sinks whose monitors are recorded. Nothing outlives the script:
# stop_sound_server ends every process the helpers started.
#
# start_pulseaudio DIR SINK...   a PulseAudio server on an anonymous unix socket
# start_pipewire DIR SINK...     PipeWire, WirePlumber and pipewire-pulse on a private D-Bus
# add_sink NAME, sinks_ready     another sink, and the wait until it plays at once
# Both export PULSE_SERVER (and PipeWire's runtime folder), so pactl, parecord and SDL's
# pulseaudio and pipewire backends reach the private server and nothing else. The first sink is
# the default.

sound_pids=()

_sound_wait_for() { # what command...: up to 10 s for a command to succeed
    local what=$1 i
    shift
    for i in $(seq 100); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    echo "sound server: $what did not come up" >&2
    return 1
}

add_sink() { # name: a null sink whose description is its name, as SDL lists it
    pactl load-module module-null-sink "sink_name=$1" "sink_properties=device.description=$1" \
        rate=44100 channels=1 || return 1
    [ "${sound_server:-}" = pulseaudio ] && _keep_awake "$1"
    return 0
}

# PulseAudio's null sink is not a sound card: idle, it sleeps two seconds at a time, and a new
# one sleeps its first two seconds whatever plays. A stream that arrives meanwhile waits for it:
# a key would sound two seconds late. A stream of silence keeps each sink running at a card's
# pace, and sinks_ready waits out the first sleep.
_keep_awake() { # sink
    pacat --playback --device="$1" --latency-msec=10 --rate=44100 --channels=1 --format=s16le \
        --client-name=keep-awake /dev/zero 2>/dev/null &
    sound_pids+=($!)
    _sinks_born=$(date +%s%N)
}

sinks_ready() {
    local left_ms=$(((${_sinks_born:-0} + 2100000000 - $(date +%s%N)) / 1000000))
    [ "$left_ms" -gt 0 ] && sleep "$(printf '%d.%03d' $((left_ms / 1000)) $((left_ms % 1000)))"
    return 0
}

# Records a sink's monitor as 44100 Hz mono 16-bit WAV until stop_recording. Sets recorder_pid.
start_recording() { # sink file
    parecord --device="$1.monitor" --rate=44100 --channels=1 --format=s16le --latency-msec=50 \
        --file-format=wav "$2" &
    recorder_pid=$!
    # The monitor is recording once the server lists the stream.
    _sound_wait_for "the recorder of $1" sh -c 'pactl list short source-outputs | grep -q .'
}

stop_recording() {
    kill -INT "$recorder_pid" 2>/dev/null
    wait "$recorder_pid" 2>/dev/null
    recorder_pid=
}

start_pulseaudio() { # dir sink...
    local dir=$1 sink
    shift
    sound_server=pulseaudio
    mkdir -p "$dir/run" "$dir/home"
    chmod 700 "$dir/run"
    cat >"$dir/default.pa" <<EOF
load-module module-native-protocol-unix auth-anonymous=1 socket=$dir/run/native
EOF
    # HOME and XDG_RUNTIME_DIR keep its state and its lock away from any other server.
    HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" pulseaudio -n --daemonize=no --exit-idle-time=-1 \
        --disallow-exit --use-pid-file=no -F "$dir/default.pa" --log-target=file:"$dir/server.log" ${PULSE_LOG_LEVEL:+--log-level=$PULSE_LOG_LEVEL --log-time=1} &
    sound_pids+=($!)
    export PULSE_SERVER="unix:$dir/run/native"
    _sound_wait_for PulseAudio pactl info || return 1
    for sink in "$@"; do add_sink "$sink" >/dev/null || return 1; done
    pactl set-default-sink "$1"
    sinks_ready
}

start_pipewire() { # dir sink...
    local dir=$1 sink
    shift
    sound_server=pipewire
    mkdir -p "$dir/run" "$dir/home"
    chmod 700 "$dir/run"
    export XDG_RUNTIME_DIR="$dir/run" PIPEWIRE_RUNTIME_DIR="$dir/run"
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/run/bus"
    # WirePlumber finds its policy through the session bus, which a CI machine does not have.
    dbus-daemon --session --nofork --address="$DBUS_SESSION_BUS_ADDRESS" >"$dir/dbus.log" 2>&1 &
    sound_pids+=($!)
    _sound_wait_for "the session bus" test -S "$dir/run/bus" || return 1
    HOME="$dir/home" pipewire >"$dir/pipewire.log" 2>&1 &
    sound_pids+=($!)
    _sound_wait_for PipeWire test -S "$dir/run/pipewire-0" || return 1
    HOME="$dir/home" wireplumber >"$dir/wireplumber.log" 2>&1 &
    sound_pids+=($!)
    HOME="$dir/home" pipewire-pulse >"$dir/pipewire-pulse.log" 2>&1 &
    sound_pids+=($!)
    export PULSE_SERVER="unix:$dir/run/pulse/native"
    _sound_wait_for pipewire-pulse pactl info || return 1
    for sink in "$@"; do add_sink "$sink" >/dev/null || return 1; done
    # WirePlumber takes a moment to see the sinks before it will make one the default.
    _sound_wait_for "the sink $1" sh -c "pactl list short sinks | grep -q '$1'" || return 1
    pactl set-default-sink "$1"
    _sound_wait_for "the default sink" sh -c "pactl get-default-sink | grep -qx '$1'"
}

stop_sound_server() {
    local pid
    [ -n "${recorder_pid:-}" ] && stop_recording
    for pid in "${sound_pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${sound_pids[@]}"; do wait "$pid" 2>/dev/null; done
    sound_pids=()
    unset PULSE_SERVER PIPEWIRE_RUNTIME_DIR
}
