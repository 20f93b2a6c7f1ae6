#!/usr/bin/env bash
# sonaro-cli --verify hears its own call back from the monitor of the sink it plays on, through a
# private PulseAudio and a private PipeWire (its pulse server): a clean call is verified; another
# program's DTMF "9" played into the same sink during the call makes it not verified, naming what
# was heard; a driver with no monitor sends nothing and says why; a rendering is checked as it is
# written. The checks do not depend on timing beyond the call's own.
# Usage: verify_test.sh path/to/sonaro-cli
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/checks.sh"
. "$here/sound_servers.sh"
cli=${1:?path to sonaro-cli}
work=$(mktemp -d)
trap 'stop_sound_server; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" SDL_AUDIODRIVER=pulseaudio
export LSAN_OPTIONS="suppressions=$here/lsan.supp:print_suppressions=0"

verify() { # sonaro-cli arguments: the verdict line, then the exit status
    "$cli" -q "$@" --verify 2>>"$work/cli.log"
    echo "exit $?"
}

# Another program's "9" (852 and 1477 Hz) for most of a second, into the same sink.
sox -n -r 44100 -c 1 -b 16 "$work/nine.wav" synth 0.8 sine 852 sine 1477 remix - gain -8

clean_calls() { # server times
    local n ok=0 said
    for n in $(seq "$2"); do
        said=$(verify dtmf 1234567890)
        [ "$said" = $'verified: 1234567890 heard as sent\nexit 0' ] && ok=$((ok + 1)) || echo "run $n: $said"
    done
    check "$1: dtmf 1234567890 --verify on the default sink, verified $2 of $2" "$2" "$ok"
    check "$1: a ZVEI-1 code twice on the named sink" $'verified: ZVEI-1 21534 21534 heard as sent\nexit 0' \
        "$(verify zvei 21534 --twice --device Radio)"
    # Its length as measured in 10 ms stretches of what the monitor heard.
    check "$1: a 1750 Hz call tone of 1.5 s" yes \
        "$(verify tone 1750 --seconds 1.5 | tr '\n' ' ' | grep -qx 'verified: 1750 Hz for 1\.[45][0-9] s heard as sent exit 0 ' && echo yes || echo no)"
}

start_pulseaudio "$work/pulse" Radio || exit 1
clean_calls PulseAudio 10
# The "9" starts once the call listens to the monitor (the server lists its recording stream),
# over the lead of silence and the first keys.
(
    for _ in $(seq 100); do
        pactl list short source-outputs | grep -q . && break
        sleep 0.05
    done
    sleep 0.2
    paplay --latency-msec=20 --device=Radio "$work/nine.wav"
) &
other=$!
mixed=$(verify dtmf 1234567890)
wait "$other"
check "PulseAudio: another program's 9 in the call: not verified" "exit 1" "$(tail -n 1 <<<"$mixed")"
check "and the line names what was heard" yes \
    "$(head -n 1 <<<"$mixed" | grep -q '^NOT verified: sent 1234567890, heard [^ ]' && echo yes || echo "no: $mixed")"
stop_sound_server

start_pipewire "$work/pipewire" Radio || exit 1
clean_calls "PipeWire (pipewire-pulse)" 3
# SDL's own PipeWire driver lists no monitors: nothing is sent unchecked.
SDL_AUDIODRIVER=pipewire "$cli" dtmf 123 --verify 2>"$work/no-monitor.log" >"$work/no-monitor.out"
check "PipeWire's own driver: no monitor, exit 1" 1 "$?"
check "with the reason, and nothing sent" yes \
    "$(grep -q "cannot verify the call: the sound system offers no monitor of .*; nothing was sent" "$work/no-monitor.log" &&
       ! grep -q "now playing" "$work/no-monitor.log" && echo yes || cat "$work/no-monitor.log")"
stop_sound_server

# A rendering is checked as it is written, the recording still whole on standard output.
verdict=$("$cli" -q dtmf 0049301234567 --verify --output - 2>&1 >"$work/out.wav")
check "--output - with --verify: the verdict on standard error" "verified: 0049301234567 heard as sent" "$verdict"
check "and the recording on standard output" yes "$(soxi -s "$work/out.wav" >/dev/null 2>&1 && echo yes || echo no)"
check "a too short step is not verified" $'NOT verified: sent 12, heard no keys (nothing was heard)\nexit 1' \
    "$(verify dtmf 12 --dtmf-step 0.02 --output "$work/short.wav")"
check "--verify with codes is a usage error" 2 "$("$cli" codes --verify >/dev/null 2>&1; echo $?)"
finish_checks
