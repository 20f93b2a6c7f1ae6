#!/usr/bin/env bash
# End to end: what sonaro-cli sends, sonaro-cli listen hears back exactly, from a file, from a pipe
# as it comes and from a sound input; what it cannot read fails with its reason.
# Usage: listen_test.sh path/to/sonaro-cli
set -u
. "$(dirname "$0")/checks.sh"
cli=${1:?path to sonaro-cli}
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null; rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" # the stored settings must not colour the result

# The events of a listen, one a line without the time: "DTMF 5", "ZVEI-1 11233", "TONE 1750 Hz 2.01 s".
heard() { # sonaro-cli listen arguments
    "$cli" listen "$@" 2>>"$work/listen.log" | cut -c15- | tr -s ' '
}
send() { # file, then sonaro-cli arguments
    local file=$1
    shift
    "$cli" -q "$@" --output "$work/$file" || echo "sonaro-cli $* exited $?" >&2
}
joined() { tr '\n' '|' | sed 's/|$//'; }

# The promise in one line: a dial string through a pipe.
events=$("$cli" -q dtmf 123 --output - | "$cli" listen --json -)
check "dtmf 123 through a pipe: three dtmf events" 3 "$(grep -c '"kind": "dtmf"' <<<"$events")"
check "with the keys in order" "123" "$(sed -n 's/.*"key": "\(.\)".*/\1/p' <<<"$events" | tr -d '\n')"
# The detector places a key within a few milliseconds of where it sounded.
check "each about 70 ms long, 110 ms apart" yes "$(sed -n 's/{"t": \([0-9.]*\),.*"ms": \([0-9]*\)}/\1 \2/p' <<<"$events" |
    awk 'function off(a, b) { return a > b ? a - b : b - a }
         $2 < 66 || $2 > 74 || (NR > 1 && off($1 - last, 0.110) > 0.004) { bad = 1 } { last = $1 }
         END { print (NR == 3 && !bad) ? "yes" : "no" }')"

# Everything the sender makes, heard back as it was sent.
send keys.wav dtmf '1234567890*#'
check "all twelve DTMF keys" "$(printf 'DTMF %s|' 1 2 3 4 5 6 7 8 9 0 '*' '#' | sed 's/|$//')" "$(heard "$work/keys.wav" | joined)"
send repeated.wav dtmf 00553
check "repeated keys stay apart" "DTMF 0|DTMF 0|DTMF 5|DTMF 5|DTMF 3" "$(heard "$work/repeated.wav" | joined)"
send paused.wav dtmf 1,,2
check "a pause is no key" "DTMF 1|DTMF 2" "$(heard "$work/paused.wav" | joined)"
send twice.wav zvei 12345 --twice
check "a ZVEI-1 code sent twice, heard twice" "ZVEI-1 12345|ZVEI-1 12345" "$(heard "$work/twice.wav" | joined)"
send repeats.wav zvei 11233
check "the repeat tone read back as its digit" "ZVEI-1 11233" "$(heard "$work/repeats.wav")"
send step.wav zvei 19382 --zvei-step 0.07
check "ZVEI-1 at its own 70 ms as well as the stored step" "ZVEI-1 19382" "$(heard "$work/step.wav")"
declare -A names=([zvei2]=ZVEI-2 [zvei3]=ZVEI-3 [dzvei]=DZVEI [pzvei]=PZVEI [ccir1]=CCIR-1 [ccir2]=CCIR-2 [eea]=EEA [eia]=EIA)
for standard in "${!names[@]}"; do
    send "$standard.wav" selcall --standard "$standard" 11233 --twice
    name=${names[$standard]}
    check "selcall $standard 11233, twice" "$name 11233|$name 11233" "$(heard --standard "$standard" "$work/$standard.wav" | joined)"
done
check "a standard not listened for is not heard" "" "$(heard "$work/ccir1.wav")"
for tone in 1750 2135; do
    send "tone$tone.wav" tone "$tone" --seconds 2
    check "call tone $tone Hz held 2 s" "TONE $tone Hz yes" \
        "$(heard "$work/tone$tone.wav" | awk '{ d = $4 - 2; print $1, $2, $3, (d < 0.03 && d > -0.03) ? "yes" : $4 }')"
done

# Other rates, sizes and channels, as other programs write them.
for form in "-r 8000" "-r 48000 -c 2" "-b 24" "-e floating-point -b 32 -r 16000" "-e unsigned-integer -b 8 -r 11025"; do
    # shellcheck disable=SC2086
    sox "$work/keys.wav" $form "$work/form.wav"
    check "keys at sox $form" "1234567890*#" "$(heard "$work/form.wav" | cut -d' ' -f2 | tr -d '\n')"
done

# A stream is heard as it comes: the first key is told while the rest is still to be sent.
(
    head -c 20000 "$work/keys.wav"
    for _ in $(seq 100); do [ -s "$work/stream.out" ] && break; sleep 0.1; done
    [ -s "$work/stream.out" ] && echo told >"$work/stream.early"
    tail -c +20001 "$work/keys.wav"
) | "$cli" listen - >"$work/stream.out" 2>>"$work/listen.log"
check "a key is told before its stream ends" told "$(cat "$work/stream.early" 2>/dev/null)"
check "and the stream is heard whole" "1234567890*#" "$(cut -c15- "$work/stream.out" | tr -s ' ' | cut -d' ' -f2 | tr -d '\n')"

# What cannot be heard fails, with the reason, in one line.
fails() { # name expected-status expected-line, then listen arguments
    local name=$1 status=$2 line=$3
    shift 3
    "$cli" listen "$@" >"$work/fail.out" 2>"$work/fail.log" </dev/null
    check "$name" "$status $line" "$? $(cat "$work/fail.log")"
}
echo "not a sound" >"$work/text.wav"
sox -n -r 96000 "$work/fast.wav" trim 0 0.1
fails "a missing file" 1 "sonaro-cli: cannot read '$work/none.wav': No such file or directory" "$work/none.wav"
fails "a folder" 1 "sonaro-cli: cannot read '$work': it is a folder" "$work"
fails "a text file" 1 "sonaro-cli: cannot read '$work/text.wav': it is not a WAV file" "$work/text.wav"
fails "96000 samples a second" 1 \
    "sonaro-cli: cannot read '$work/fast.wav': it has 96000 samples a second; the receiver hears 8000 to 48000" "$work/fast.wav"
fails "empty standard input" 1 "sonaro-cli: cannot read standard input: it is empty" -
fails "two inputs" 2 "sonaro-cli: listen hears one input, not 'a.wav' and 'b.wav' (see sonaro-cli --help)" a.wav b.wav
# Cut in the silence after the fifth key.
cut=$("$cli" listen --json "$work/keys.wav" 2>/dev/null | sed -n 's/{"t": \([0-9.]*\),.*"ms": \([0-9]*\)}/\1 \2/p' |
    awk 'NR == 5 { end = $1 + $2 / 1000 } NR == 6 { printf "%d\n", 44 + 2 * int(44100 * (end + $1) / 2) }')
head -c "$cut" "$work/keys.wav" >"$work/cut.wav"
check "a file cut short: the keys it holds" "12345" "$(heard "$work/cut.wav" | cut -d' ' -f2 | tr -d '\n')"
check "and it says so" 1 "$(grep -c "cut.wav' ends before the sound its header declares; heard what there was" "$work/listen.log")"
"$cli" listen "$work/cut.wav" >/dev/null 2>&1
check "and exits 0" 0 "$?"

# Ctrl-C ends a wait on a pipe that brings nothing, with the status a shell expects.
mkfifo "$work/silent"
sleep 60 >"$work/silent" &
holder=$!
head -c 44 "$work/keys.wav" | cat - "$work/silent" | "$cli" listen - >/dev/null 2>&1 &
listener=$!
takes_signals() { # the program's own signal thread has taken SIGINT from the others
    local blocked
    blocked=$(sed -n 's/^SigBlk:\t//p' "/proc/$1/status" 2>/dev/null)
    [ -n "$blocked" ] && (((0x$blocked & 2) != 0))
}
for _ in $(seq 100); do takes_signals $listener && break; sleep 0.1; done
kill -INT $listener
for _ in $(seq 50); do kill -0 $listener 2>/dev/null || break; sleep 0.1; done
check "Ctrl-C ends a wait on a silent pipe within five seconds" gone "$(kill -0 $listener 2>/dev/null && echo running || echo gone)"
wait $listener
check "with exit 130" 130 "$?"
kill $holder 2>/dev/null

# A sound input: SDL's disk driver plays the part of a sound card, reading raw samples from a file.
sox "$work/keys.wav" -t f32 -r 44100 -c 1 "$work/input.raw" pad 0 1
check "the inputs are listed" "System audio capture device" \
    "$(SDL_AUDIODRIVER=disk "$cli" listen --list-devices 2>&1)"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILEIN="$work/input.raw" "$cli" listen --json --device "System audio capture device" \
    >"$work/live.out" 2>"$work/live.log" &
live=$!
for _ in $(seq 100); do [ "$(grep -c '"kind": "dtmf"' "$work/live.out")" -ge 12 ] && break; sleep 0.1; done
kill -INT $live
wait $live
check "a sound input is heard live, then Ctrl-C: exit 130" 130 "$?"
check "every key from the input" "1234567890*#" "$(sed -n 's/.*"key": "\(.\)".*/\1/p' "$work/live.out" | tr -d '\n')"
SDL_AUDIODRIVER=disk "$cli" listen --device "Radio 9" >/dev/null 2>"$work/noinput.log"
check "an unknown input: exit 1, naming the inputs" \
    "1 sonaro-cli: no sound input is named 'Radio 9'; the inputs are: 'System audio capture device'" "$? $(cat "$work/noinput.log")"
finish_checks
