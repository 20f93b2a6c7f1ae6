#!/usr/bin/env bash
# End to end through real sound servers: a private PulseAudio and a private PipeWire session, each
# with null sinks, played through SDL's pulseaudio and pipewire backends and recorded from the
# sink's monitor, as a receiver beside the radio would hear it. multimon-ng decodes every recording
# and sox measures it against the render. Then the same with both cores kept busy, a sink pulled
# away while a keyed radio transmits, and the names mixers show.
# Usage: server_test.sh path/to/sonaro-cli [dial strings under load] [five-tone codes under load]
set -u
. "$(dirname "$0")/checks.sh"
. "$(dirname "$0")/measure.sh"
. "$(dirname "$0")/sound_servers.sh"
cli=${1:?path to sonaro-cli}
loaded_dtmf=${2:-20}
loaded_zvei=${3:-10}
work=$(mktemp -d)
hogs=()
rig_pid=
cleanup() {
    stop_sound_server
    for pid in "${hogs[@]}" $rig_pid; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config"
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp:print_suppressions=0"

# What a sink's monitor (the default one unless listen_to says) heard while sonaro-cli played.
listen_to=Radio1
heard() { # wav cli-arguments...
    local wav=$1
    shift
    start_recording "$listen_to" "$wav"
    "$cli" -q "$@" 2>>"$work/cli.log"
    local status=$?
    stop_recording
    return $status
}

# Tone lengths and the gaps between them, in ms, one per line: where the sound starts is the
# server's business, how long each part lasts is ours.
shape() { # wav
    stretches "$1" | awk 'NR > 1 { printf "gap %.1f\n", $1 - end } { printf "tone %.1f\n", $2 - $1; end = $2 }'
}

# "same" when the shapes have the same parts and no part differs by more than the tolerance.
same_shape() { # heard.wav rendered.wav [ms]
    paste -d' ' <(shape "$1") <(shape "$2") | awk -v tolerance="${3:-1.0}" '
        NF != 4 || $1 != $3 { bad = 1 }
        { d = $2 - $4; if (d < 0) d = -d; if (d > tolerance) { bad = 1; print "off by " d " ms: " $0 } }
        END { if (!bad && NR > 0) print "same" }'
}

# The played cases: command, demodulator, what it decodes to (or "Hz" and the tone's frequency),
# and how far each tone and gap may be off the render, in ms.
cases=(
    "dtmf 1234567890*#|DTMF|1 2 3 4 5 6 7 8 9 0 * #|1.0"
    "zvei 19382 --twice|ZVEI1|19382 19382|1.0"
    "selcall --standard ccir1 11233|CCIR|1E23E|1.0"
    "tone 2135 --seconds 1|Hz|2135|1.0"
)

heard_as() { # demodulator wav
    if [ "$1" = Hz ]; then
        printf '%.0f' "$(frequency "$2" 0.3 0.4)"
    else
        decode "$1" "$2" | tr '\n' ' ' | sed 's/ $//'
    fi
}

play_cases() { # label
    local label=$1 entry args demodulator expected tolerance
    for entry in "${cases[@]}"; do
        IFS='|' read -r args demodulator expected tolerance <<<"$entry"
        # shellcheck disable=SC2086
        "$cli" -q $args --output "$work/rendered.wav" 2>/dev/null
        # shellcheck disable=SC2086
        heard "$work/heard.wav" $args
        check "$label: $args exits 0" 0 "$?"
        check "$label: $args is heard" "$expected" "$(heard_as "$demodulator" "$work/heard.wav")"
        check "$label: $args keeps its timing" same "$(same_shape "$work/heard.wav" "$work/rendered.wav" "$tolerance")"
    done
}

# Where a recording falls silent inside a tone (a gap shorter than any between keys, 40 ms), and
# how long the host took the machine's CPUs away meanwhile: what a wrong run is shown with.
dropouts() { # wav steal-ms
    stretches "$1" | awk -v steal="$2" '
        NR > 1 && $1 - end < 35 { printf "silent %.1f ms at %.0f ms; ", $1 - end, end }
        { end = $2 }
        END { printf "host steal %d ms", steal }'
}

steal_ms() { # the CPU time the host has taken from this machine since it started, in ms
    awk -v hz="$(getconf CLK_TCK)" '/^cpu / { print int($9 * 1000 / hz) }' /proc/stat
}

# A wrong run while the host took this machine's CPUs away for longer than the sound path holds
# is not this machine being busy but it not running at all (the sound server stops with it): it
# is shown, not judged. What a path holds: the command line's 150 ms PulseAudio buffer and a
# period; through PipeWire's own backend two quanta of 2048 frames (93 ms), the most PipeWire's
# default configuration gives a client, whatever it asks. Every run the host left alone is
# judged, and most runs must be.
stolen_limit_ms() {
    [ "$SDL_AUDIODRIVER" = pipewire ] && echo 93 || echo 200
}
judge() { # what steal-ms: a wrong run, into wrong unless the host took the machine away
    if [ "$2" -ge "$(stolen_limit_ms)" ]; then
        echo "NOT JUDGED (the host took the CPUs for $2 ms): $label: $1 ($(dropouts "$work/busy.wav" "$2"))"
        unjudged=$((unjudged + 1))
        return
    fi
    wrong+=("$1 ($(dropouts "$work/busy.wav" "$2"))")
}

play_loaded() { # label
    local label=$1 i got wrong=() pid stolen unjudged=0
    for _ in 1 2; do
        sha256sum /dev/zero >/dev/null &
        hogs+=($!)
    done
    for i in $(seq "$loaded_dtmf"); do
        stolen=$(steal_ms)
        heard "$work/busy.wav" dtmf '1234567890*#'
        got=$(decode DTMF "$work/busy.wav" | tr -d '\n')
        [ "$got" = '1234567890*#' ] || judge "run $i: $got" "$(($(steal_ms) - stolen))"
    done
    check "$label, both cores busy: $loaded_dtmf dial strings, none wrong" "" "$(printf '%s; ' "${wrong[@]}" | sed 's/^; $//')"
    wrong=()
    for i in $(seq "$loaded_zvei"); do
        stolen=$(steal_ms)
        heard "$work/busy.wav" zvei 19382 --twice
        got=$(decode ZVEI1 "$work/busy.wav" | tr '\n' ' ')
        [ "$got" = '19382 19382 ' ] || judge "run $i: $got" "$(($(steal_ms) - stolen))"
    done
    check "$label, both cores busy: $loaded_zvei five-tone calls twice, none wrong" "" "$(printf '%s; ' "${wrong[@]}" | sed 's/^; $//')"
    for pid in "${hogs[@]}"; do kill "$pid"; wait "$pid" 2>/dev/null; done
    hogs=()
    check "$label, both cores busy: at most a tenth of the runs not judged" yes \
        "$([ $((unjudged * 10)) -le $((loaded_dtmf + loaded_zvei)) ] && echo yes || echo "no: $unjudged")"
}

# A sound card pulled out mid-transmission: the radio is released and the run says so.
pull_the_sink() { # label
    local label=$1 port module keyed=0 ptt=1 released_ms status
    port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    rigctld -m 1 -P RIG -T 127.0.0.1 -t "$port" &
    rig_pid=$!
    for _ in $(seq 100); do rigctl -m 2 -r "127.0.0.1:$port" get_ptt >/dev/null 2>&1 && break; sleep 0.05; done
    "$cli" -q tone 1750 --seconds 10 --device Radio3 --ptt "rigctld:127.0.0.1:$port" 2>"$work/pulled.log" &
    local cli_pid=$!
    for _ in $(seq 100); do
        [ "$(rigctl -m 2 -r "127.0.0.1:$port" get_ptt 2>/dev/null)" = 1 ] && { keyed=1; break; }
        sleep 0.05
    done
    sleep 0.5
    module=$(pactl list short modules | awk '/sink_name=Radio3/ { print $1 }')
    local pulled=$(date +%s%N)
    pactl unload-module "$module"
    for _ in $(seq 60); do
        ptt=$(rigctl -m 2 -r "127.0.0.1:$port" get_ptt 2>/dev/null)
        [ "$ptt" = 0 ] && break
        sleep 0.05
    done
    released_ms=$((($(date +%s%N) - pulled) / 1000000))
    wait "$cli_pid"
    status=$?
    local ended_ms=$((($(date +%s%N) - pulled) / 1000000))
    check "$label: the radio was keyed" 1 "$keyed"
    check "$label: pulled sink releases the radio within 1.5 s" "0 yes" "$ptt $([ "$released_ms" -le 1500 ] && echo yes || echo "no: $released_ms ms")"
    check "$label: pulled sink exits 1 within 3 s" "1 yes" "$status $([ "$ended_ms" -le 3000 ] && echo yes || echo "no: $ended_ms ms")"
    check "$label: pulled sink is said" "sonaro-cli: the sound device 'Radio3' went away" "$(cat "$work/pulled.log")"
    kill "$rig_pid"
    wait "$rig_pid" 2>/dev/null
    rig_pid=
    add_sink Radio3 >/dev/null
    sinks_ready
}

# The next call after a pull plays on the default sink, in the same program: the window's case.
# The command line is one call a run, so this is the chosen device falling back.
after_the_pull() { # label
    listen_to=Radio3
    heard "$work/after.wav" dtmf 5 --device Radio3
    listen_to=Radio1
    check "$label: the sink back, it sounds again" 5 "$(decode DTMF "$work/after.wav" | tr -d '\n')"
}

names_in_the_mixer() { # label
    "$cli" -q tone 1750 --seconds 2 2>/dev/null &
    local cli_pid=$! props=
    for _ in $(seq 40); do
        # Ours among the server's streams (a PulseAudio test server has silent ones of its own).
        props=$(pactl list sink-inputs 2>/dev/null | awk '/^Sink Input #/ { if (ours) print block; block = ""; ours = 0 }
                { block = block "\n" $0 } /application\.name = "Sonaro"/ { ours = 1 } END { if (ours) print block }' |
            grep -E '^[[:space:]]*(media\.role|application\.icon_name|application\.name) = ' | tr -d '\t' | sort | tr '\n' ';')
        [ -n "$props" ] && break
        sleep 0.05
    done
    wait "$cli_pid"
    check "$label: the mixer sees the name, role and icon" \
        'application.icon_name = "org.sonaro.sonaro";application.name = "Sonaro";media.role = "production";' "$props"
}

# A receiver on a sink's monitor, as a scanner beside the radio: listen hears what is played.
listen_live() { # label
    local label=$1 monitor listener
    monitor=$("$cli" listen --list-devices 2>/dev/null | grep -m1 'Radio2')
    check "$label: the inputs include Radio2's monitor" yes "$([ -n "$monitor" ] && echo yes)"
    "$cli" listen --json --device "$monitor" >"$work/live.out" 2>"$work/live.log" &
    listener=$!
    for _ in $(seq 100); do grep -q 'listening to' "$work/live.log" && break; sleep 0.05; done
    "$cli" -q dtmf 1234567890 --device Radio2 2>>"$work/cli.log"
    "$cli" -q zvei 19382 --device Radio2 2>>"$work/cli.log"
    for _ in $(seq 100); do [ "$(grep -c '"kind"' "$work/live.out")" -ge 11 ] && break; sleep 0.05; done
    kill -INT $listener
    wait $listener
    check "$label: listen ends on Ctrl-C with 130" 130 "$?"
    check "$label: listen on the monitor hears every key and the code" "1234567890 19382" \
        "$(sed -n 's/.*"key": "\(.\)".*/\1/p' "$work/live.out" | tr -d '\n') $(sed -n 's/.*"code": "\([0-9]*\)".*/\1/p' "$work/live.out")"
}

run_server() { # server backend
    local server=$1 backend=$2 label="$1 through SDL's $2"
    export SDL_AUDIODRIVER=$backend
    if [ "$server" = pulseaudio ]; then
        start_pulseaudio "$work/$server" Radio1 Radio2 Radio3 || { check "$label: server starts" 0 1; return; }
    else
        start_pipewire "$work/$server" Radio1 Radio2 Radio3 || { check "$label: server starts" 0 1; return; }
    fi
    check "$label: devices listed" $'Radio1\nRadio2\nRadio3' "$("$cli" --list-devices 2>/dev/null | grep Radio | sort)"
    play_cases "$label"
    names_in_the_mixer "$label"
    pull_the_sink "$label"
    after_the_pull "$label"
    # PipeWire offers no monitor as a capture device of its own to SDL's backends.
    [ "$server" = pulseaudio ] && listen_live "$label"
    [ "$loaded_dtmf" -gt 0 ] && play_loaded "$label"
    stop_sound_server
}

run_server pulseaudio pulseaudio
run_server pipewire pipewire
run_server pipewire pulseaudio

# --- No server at all: the run says so and fails, rather than sounding nothing.
export PULSE_SERVER=unix:/nonexistent XDG_RUNTIME_DIR="$work/none" SDL_AUDIODRIVER=pulseaudio
mkdir -p "$work/none"
"$cli" --list-devices >/dev/null 2>"$work/none.log"
check "no server: listing devices exits 1" 1 "$?"
"$cli" dtmf 1 >/dev/null 2>"$work/none.log"
check "no server: a call exits 1" 1 "$?"
check "no server: it says why" 1 "$(grep -c 'Cannot open the sound device' "$work/none.log")"

cat "$work/cli.log" >&2
finish_checks
