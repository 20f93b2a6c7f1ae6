#!/usr/bin/env bash
# End to end: sonaro-cli keeps time on the sound's own clock. Recordings are rendered, so they are
# exact and the same every time, however busy the machine; the live path through SDL's disk
# driver loses no key while the machine is busy. sox reads the samples, multimon-ng decodes them.
# Usage: clock_test.sh path/to/sonaro-cli [how many times faster than real time a render must be]
set -u
. "$(dirname "$0")/checks.sh"
. "$(dirname "$0")/measure.sh"
cli=${1:?path to sonaro-cli}
speed=${2:-20}
work=$(mktemp -d)
hogs=()
cleanup() {
    for pid in "${hogs[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" # the stored settings must not colour the result

# The stretches of sound, apart by at least 200 frames of digital silence: "start length" in ms.
stretches() {
    sox "$1" -t dat - | awk '
        /^;/ { next }
        { n++
          if ($2 != 0) {
              if (on && n - last > 200) { print first, last - first + 1; first = n }
              if (!on) { first = n; on = 1 }
              last = n
          } }
        END { if (on) print first, last - first + 1 }' | awk '{ printf "%.2f %.2f\n", ($1 - 1) / 44.1, $2 / 44.1 }'
}

# The largest sample as a fraction of full scale.
peak() {
    sox "$1" -n stat 2>&1 | awk '/Maximum amplitude/ { m = $3 } /Minimum amplitude/ { n = -$3 } END { printf "%.4f\n", (m > n ? m : n) }'
}

busy() { # keeps both cores of the machine busy until the end of the test
    for _ in 1 2; do
        sha256sum /dev/zero &
        hogs+=($!)
    done
}

# Sixteen DTMF tones, four of them equal: all as long as each other and at least the step; all
# silences as long as each other and at least 35 ms of digital silence.
"$cli" dtmf '1234567890*#5555' --output "$work/keys.wav" 2>/dev/null
stretches "$work/keys.wav" >"$work/keys.txt"
check "sixteen DTMF tones" 16 "$(wc -l <"$work/keys.txt")"
check "tones of one length, at least the step" "yes" "$(awk '{ l[NR] = $2 } END { ok = 1; for (i in l) if (l[i] < 70 || l[i] - l[1] > 0.1 || l[1] - l[i] > 0.1) ok = 0; print ok ? "yes" : "no" }' "$work/keys.txt")"
check "silences of one length, at least 35 ms" "yes" "$(awk 'NR > 1 { g[NR] = $1 - end } { end = $1 + $2 } END { ok = 1; for (i in g) if (g[i] < 35 || g[i] - g[2] > 0.1 || g[2] - g[i] > 0.1) ok = 0; print ok ? "yes" : "no" }' "$work/keys.txt")"
check "decodes as dialled" "1234567890*#5555" "$(decode DTMF "$work/keys.wav" | tr -d '\n')"

# A ZVEI code twice: two unbroken stretches of five 40 ms tones, 0.6 s apart (the fade is 5 ms).
"$cli" zvei 12345 --twice --output "$work/twice.wav" 2>/dev/null
check "two stretches of five tones, then the pause" "0.05 204.97|0.85 204.97" "$(stretches "$work/twice.wav" | awk '{ printf "%.2f %s%s", $1 / 1000, $2, NR < 2 ? "|" : "" }')"
check "ZVEI code twice decodes" "1234512345" "$(decode ZVEI1 "$work/twice.wav" | tr -d '\n')"

# Where one tone hands over to the next, the two crossfade: nothing beyond one tone's 0.8 peak.
for code in 11100 "12345 --twice"; do
    # shellcheck disable=SC2086
    "$cli" zvei $code --output "$work/peak.wav" 2>/dev/null
    p=$(peak "$work/peak.wav")
    check "zvei $code stays within 0.8 of full scale ($p)" "yes" "$(awk -v p="$p" 'BEGIN { print (p <= 0.8 * 1.01) ? "yes" : "no" }')"
done

# Four renders while both cores are busy: the same bytes, each far faster than it plays, counted
# in the CPU time the render took, which the busy cores do not stretch.
busy
for i in 1 2 3 4; do
    /usr/bin/time -f '%U %S' -o "$work/cpu$i" "$cli" dtmf '0049301234567#*0049301234567' --output "$work/render$i.wav" 2>/dev/null
    plays=$(soxi -D "$work/render$i.wav")
    check "render $i at least $speed times faster than it plays" "yes" \
        "$(awk -v p="$plays" -v s="$speed" '{ t = $1 + $2; print (t <= 0 || p / t >= s) ? "yes" : "no: " t " s of CPU" }' "$work/cpu$i")"
done
check "four renders are byte-identical" "1" "$(md5sum "$work"/render?.wav | awk '{ print $1 }' | sort -u | wc -l)"

# The live path, the machine still busy: every one of ten equal keys is heard.
for i in 1 2 3; do
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/live.raw" "$cli" dtmf 5555555555 2>/dev/null
    sox -t raw -r 44100 -e signed -b 16 -c 1 "$work/live.raw" "$work/live.wav"
    check "live run $i under load: ten 5s" "5555555555" "$(decode DTMF "$work/live.wav" | tr -d '\n')"
done

# Leaving in the middle of a tone: the tone fades out and the run ends as SIGTERM asks (143).
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/left.raw" "$cli" dtmf 55 --dtmf-step 2 2>"$work/left.log" &
pid=$!
# Half a second into the first tone's two: the key is logged and its samples are in the file.
for _ in $(seq 200); do
    grep -q 'now playing key char' "$work/left.log" 2>/dev/null && [ "$(stat -c %s "$work/left.raw" 2>/dev/null || echo 0)" -gt 48000 ] && break
    sleep 0.05
done
kill -TERM "$pid"
wait "$pid"
check "SIGTERM ends the run with 143" 143 "$?"
check "nothing reported at exit" 0 "$(grep -c -E 'ERROR|runtime error' "$work/left.log")"
ending=$(od -An -v -td2 -w2 "$work/left.raw" | awk '{ v = $1 < 0 ? -$1 : $1; if (v > peak) peak = v; if (v) { tail[n++ % 40] = v } }
    END { m = 0; for (i in tail) if (tail[i] > m) m = tail[i]; print (peak > 0 && m <= peak / 4) ? "faded" : "cut off (" m " of " peak ")" }')
check "the tone left behind fades out" faded "$ending"

finish_checks
