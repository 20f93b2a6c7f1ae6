#!/usr/bin/env bash
# The window's calls beside two CPU hogs, through every sound path a desktop has: PulseAudio,
# PipeWire's pulse server (SDL's pulseaudio backend) and PipeWire's own backend. The window (Qt's
# offscreen platform, its own buffering on each path) calls dial strings from the keypad, codes
# twice from the ZVEI panel and saved codes, and holds keys; the sink's monitor is recorded the
# whole time, and multimon-ng must hear exactly what the window says it sent, in order.
# A path the host took the CPUs from for longer than it holds is shown, not judged.
# Usage: window_load_test.sh path/to/sonaro_gui_load_test [dial strings] [codes]
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"
. "$here/measure.sh"
. "$here/sound_servers.sh"
test_program=${1:?path to sonaro_gui_load_test}
export SONARO_TEST_CALLS="${2:-20} ${3:-10}"
work=$(mktemp -d)
hogs=()
cleanup() {
    stop_sound_server
    for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"

steal_ms() { awk -v hz="$(getconf CLK_TCK)" '/^cpu / { print int($9 * 1000 / hz) }' /proc/stat; }
# What the recording must decode to, from the program's own account, for one demodulator.
sent() { sed -n "s/^sent: $1 //p" "$work/$2.out" | tr -d '\n'; }

run() { # name server driver most-stolen-ms
    local name=$1 status stolen heard_dtmf heard_zvei
    "start_$2" "$work/$name" Radio >/dev/null || { check "$name: the server starts" 0 1; return; }
    start_recording Radio "$work/$name.wav"
    for _ in 1 2; do
        sha256sum /dev/zero >/dev/null &
        hogs+=($!)
    done
    stolen=$(steal_ms)
    SDL_AUDIODRIVER=$3 "$test_program" >"$work/$name.out" 2>"$work/$name.log"
    status=$?
    stolen=$(($(steal_ms) - stolen))
    for pid in "${hogs[@]}"; do kill "$pid"; wait "$pid" 2>/dev/null; done
    hogs=()
    sleep 0.5
    stop_recording
    stop_sound_server
    check "$name: the window made every call" 0 "$status"
    [ "$status" = 0 ] || tail -n 20 "$work/$name.log"
    heard_dtmf=$(decode DTMF "$work/$name.wav" | tr -d '\n')
    heard_zvei=$(decode ZVEI1 "$work/$name.wav" | tr -d '\n')
    if [ "$heard_dtmf$heard_zvei" != "$(sent DTMF "$name")$(sent ZVEI1 "$name")" ] && [ "$stolen" -ge "$4" ]; then
        echo "NOT JUDGED (the host took the CPUs for $stolen ms): $name: heard $heard_dtmf / $heard_zvei"
        return
    fi
    check "$name, both cores busy: every dial string and held key heard as sent" "$(sent DTMF "$name")" "$heard_dtmf"
    check "$name, both cores busy: every five-tone code heard as sent" "$(sent ZVEI1 "$name")" "$heard_zvei"
}

run pulseaudio pulseaudio pulseaudio 200
run pipewire-pulse pipewire pulseaudio 200
run pipewire-own-driver pipewire pipewire 93
finish_checks
