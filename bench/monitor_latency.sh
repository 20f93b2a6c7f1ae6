#!/usr/bin/env bash
# Press-to-sound through real sound servers: starts a private PulseAudio server, then a private
# PipeWire session, each with a null sink, and runs the key-to-monitor benchmark through SDL's
# backend for it, idle and beside two CPU hogs.
# Usage: bench/monitor_latency.sh [path/to/sonaro_bench]
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tests/e2e/sound_servers.sh"
bench=${1:-$here/../build/release/bench/sonaro_bench}
work=$(mktemp -d)
hogs=()
trap 'stop_sound_server; for p in "${hogs[@]}"; do kill "$p" 2>/dev/null; done; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" SONARO_BENCH_MONITOR=Radio1.monitor

measure() { # label
    SDL_AUDIODRIVER=$backend "$bench" --benchmark_filter='BM_KeyToMonitor|BM_CallToMonitor' 2>/dev/null |
        awk -v label="$1" '/BM_(Key|Call)ToMonitor/ { line = ""; for (i = 1; i <= NF; i++) if ($i ~ /_ms=/) line = line " " $i
            what = /fromRest:1/ ? ", first key after a pause" : /fromRest:0/ ? ", keys in a row" \
                 : /checked:1/ ? ", call key to first tone, each call checked" : ", call key to first tone, unchecked"
            print label what ":" line }'
}

for setup in "pulseaudio pulseaudio" "pipewire pipewire" "pipewire pulseaudio"; do
    read -r server backend <<<"$setup"
    if [ "$server" = pulseaudio ]; then start_pulseaudio "$work/$server" Radio1; else start_pipewire "$work/$server" Radio1; fi
    measure "$server through SDL's $backend, idle"
    sha256sum /dev/zero >/dev/null & hogs+=($!)
    sha256sum /dev/zero >/dev/null & hogs+=($!)
    measure "$server through SDL's $backend, two CPU hogs"
    for p in "${hogs[@]}"; do kill "$p"; done
    hogs=()
    stop_sound_server
done
