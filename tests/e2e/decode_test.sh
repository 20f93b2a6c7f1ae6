#!/usr/bin/env bash
# End to end: what sonaro-cli records must decode, by multimon-ng and sox, to what was dialled.
# Usage: decode_test.sh path/to/sonaro-cli
set -u
. "$(dirname "$0")/checks.sh"
. "$(dirname "$0")/measure.sh"
cli=${1:?path to sonaro-cli}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" # the stored settings must not colour the result

record() { # file, then sonaro-cli arguments
    local file=$1
    shift
    "$cli" "$@" --output "$work/$file" 2>"$work/$file.log" || echo "sonaro-cli $* exited $?" >&2
}

within() { # measured nominal tolerance
    awk -v m="$1" -v n="$2" -v t="$3" 'BEGIN { d = m - n; if (d < 0) d = -d; exit !(d <= t) }'
}

record keys.wav dtmf '1234567890*#'
check "all twelve DTMF keys" "1234567890*#" "$(decode DTMF "$work/keys.wav" | tr -d '\n')"
check "one DEBUG line per key" 12 "$(grep -c '^DEBUG: now playing key char: ' "$work/keys.wav.log")"
check "settings logged at start" "DEBUG: samplerate: 44100" "$(head -n 1 "$work/keys.wav.log")"

record repeated.wav dtmf 00553
check "repeated DTMF keys stay apart" "00553" "$(decode DTMF "$work/repeated.wav" | tr -d '\n')"

record twice.wav zvei 12345 --twice
check "ZVEI code played twice" $'12345\n12345' "$(decode ZVEI1 "$work/twice.wav" | sed '/^$/d')"

record runs.wav zvei 11100
check "ZVEI repeat tone after a sent tone" "1E10E" "$(decode ZVEI1 "$work/runs.wav" | sed '/^$/d')"

for tone in 1750 2135; do
    record "tone$tone.wav" tone "$tone" --seconds 1
    measured=$(frequency "$work/tone$tone.wav")
    if within "$measured" "$tone" 2; then
        check "call tone $tone Hz, measured $measured Hz" ok ok
    else
        check "call tone $tone Hz (measured $measured Hz)" "$tone" "$measured"
    fi
done

"$cli" dtmf 1 --bogus >/dev/null 2>"$work/usage.log"
check "usage error exits 2" 2 "$?"
check "usage error is one line" 1 "$(wc -l <"$work/usage.log")"

SDL_AUDIODRIVER=no-such-driver "$cli" dtmf 1 >/dev/null 2>"$work/device.log"
check "missing sound device exits 1" 1 "$?"
check "missing sound device is one line" 1 "$(wc -l <"$work/device.log")"

# ALSA has its own say on standard error while SDL probes; only the one line may show.
SDL_AUDIODRIVER=alsa AUDIODEV=sonaro-no-such-pcm "$cli" dtmf 1 >/dev/null 2>"$work/alsa.log"
check "missing ALSA device exits 1" 1 "$?"
check "missing ALSA device is one line" "sonaro-cli: Cannot open the sound device: ALSA:" "$(cut -c1-47 "$work/alsa.log")"

check "version" "sonaro-cli" "$("$cli" --version | cut -d' ' -f1)"

# Manners of a shell program.
"$cli" dtmf 12AB --output "$work/never.wav" 2>"$work/letters.log"
check "keys without a tone exit 2" 2 "$?"
check "keys without a tone are named in one line" \
    "sonaro-cli: dtmf has no tone for 'A', 'B'; the keys are 0-9, * and #, and ',' pauses for one step (see sonaro-cli --help)" \
    "$(cat "$work/letters.log")"
"$cli" zvei 12 --output "$work/never.wav" 2>/dev/null
check "a ZVEI code of two digits exits 2" 2 "$?"
"$cli" zvei 1a234 2>/dev/null
check "a ZVEI code with a letter exits 2" 2 "$?"
"$cli" dtmf $'1\e[2J' 2>"$work/escape.log"
check "control characters are shown escaped" "'\\x1b', '[', 'J'" "$(grep -o "'.x1b', '\[', 'J'" "$work/escape.log")"
check "no raw escape reaches the terminal" 0 "$(grep -c $'\e' "$work/escape.log")"

record pause.wav dtmf 1,2
check "a comma pauses between keys" "12" "$(decode DTMF "$work/pause.wav" | tr -d '\n')"
record nopause.wav dtmf 12
# The silence between two keys (the fades' tails aside) grows from the 40 ms that every key
# keeps to one step of 70 ms.
gap() { stretches "$work/$1" | awk 'NR == 1 { end = $2 } NR == 2 { printf "%d\n", $1 - end + 0.5 }'; }
added=$(($(gap pause.wav) - $(gap nopause.wav)))
check "a comma makes the silence one step: 30 ms more than 40 ms" yes "$(within "$added" 30 2 && echo yes || echo "$added ms more")"

check "standard output carries the WAV into a decoder" "123" \
    "$("$cli" -q dtmf 123 --output - | multimon-ng -q -c -a DTMF -t wav /dev/stdin | sed -n 's/^DTMF: //p' | tr -d '\n')"
check "quiet leaves standard error empty" "" "$("$cli" --quiet dtmf 1 --output "$work/quiet.wav" 2>&1)"

echo "the old recording" >"$work/old.wav"
chmod a-w "$work"
"$cli" dtmf 1 --output "$work/old.wav" 2>"$work/../unwritable.log.$$"
status=$?
chmod u+w "$work"
if [ "$(id -u)" -ne 0 ]; then
    check "an unwritable folder fails at once with exit 1" 1 "$status"
    check "nothing played before the failure" 0 "$(grep -c 'now playing' "$work/../unwritable.log.$$")"
    check "the old recording stands" "the old recording" "$(cat "$work/old.wav")"
fi
rm -f "$work/../unwritable.log.$$"
"$cli" dtmf 1 --output "$work/no/such/folder/x.wav" 2>"$work/missing.log"
check "a missing folder fails with exit 1" 1 "$?"
check "and before anything plays" 0 "$(grep -c 'now playing' "$work/missing.log")"
check "with the program's name" "sonaro-cli: cannot write the recording:" "$(cut -c1-39 "$work/missing.log")"
record old.wav dtmf 1
check "an existing file is replaced by the recording" "1" "$(decode DTMF "$work/old.wav" | tr -d '\n')"
"$cli" -q dtmf 1 --output /proc/version 2>"$work/proc.log"
check "a file whose folder takes no new file: exit 1 and why" \
    "1 sonaro-cli: cannot write the recording: /proc/version: cannot make a file in /proc to write it into" \
    "$? $(sed 's/ (.*//' "$work/proc.log")"
# A closed standard output must not hand its number to a file that then receives the WAV.
"$cli" -q dtmf 1 --output - >&- 2>"$work/closed.log"
check "a closed standard output: exit 1 and why" \
    "1 sonaro-cli: cannot write the recording: standard output is closed" "$? $(cat "$work/closed.log")"
# The longest argument a shell passes, at the longest step: past what a WAV file holds, refused
# before a frame is rendered, the old file untouched.
"$cli" -q dtmf "$(head -c 131071 /dev/zero | tr '\0' 5)" --dtmf-step 0.5 --output "$work/old.wav" 2>"$work/long.log"
check "a dial string beyond a WAV file's 4 GiB: exit 1 and why" \
    "1 sonaro-cli: cannot write the recording: 131071 keys last 19.7 hours, more than the 13.5 hours a WAV file can hold; nothing was written" \
    "$? $(cat "$work/long.log")"
check "and the old recording stands" "1" "$(decode DTMF "$work/old.wav" | tr -d '\n')"

# A reader of standard error that goes away must not end the run before its file is written.
("$cli" dtmf 1234567890 --output "$work/piped.wav" 2>&1; echo $? >"$work/piped.status") | head -n 1 >/dev/null
check "a closed standard error still gets its file" "0 1234567890" \
    "$(cat "$work/piped.status") $(decode DTMF "$work/piped.wav" | tr -d '\n')"

# Interrupted while rendering six hours of keys, once a megabyte is written: what was rendered is
# a whole WAV file, its header saying exactly what follows.
"$cli" -q dtmf "$(head -c 40000 /dev/zero | tr '\0' 5)" --dtmf-step 0.5 --output "$work/interrupted.wav" &
pid=$!
for _ in $(seq 400); do
    # The bytes it wrote count its log lines too, and the file is out of sight until it ends: a
    # little more than the megabyte the file must hold.
    [ "$(awk '/^wchar:/ { print $2 }' "/proc/$pid/io" 2>/dev/null || echo 0)" -gt 1100000 ] && break
    sleep 0.05
done
kill -INT "$pid"
wait "$pid"
check "Ctrl-C ends the rendering with 130" 130 "$?"
bytes=$(stat -c %s "$work/interrupted.wav")
check "and leaves a whole WAV file of the keys" "yes 55" \
    "$([ "$(soxi -s "$work/interrupted.wav")" -eq $(((bytes - 44) / 2)) ] && [ "$bytes" -gt 1000000 ] && echo yes || echo "$bytes bytes, $(soxi -s "$work/interrupted.wav") frames") \
$(sox "$work/interrupted.wav" -t wav - trim 0 1.0 2>/dev/null | multimon-ng -q -c -a DTMF -t wav /dev/stdin | sed -n 's/^DTMF: //p' | tr -d '\n')"

finish_checks
