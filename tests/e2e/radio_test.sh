#!/usr/bin/env bash
# End to end, on the air: every selective-call standard decoded by multimon-ng, the sound device
# chosen by name, push-to-talk keyed through a real rigctld, and saved codes called by name.
# Usage: radio_test.sh path/to/sonaro-cli
set -u
. "$(dirname "$0")/checks.sh"
. "$(dirname "$0")/measure.sh"
cli=${1:?path to sonaro-cli}
work=$(mktemp -d)
rig_pid=
cleanup() {
    [ -n "$rig_pid" ] && kill "$rig_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config"
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw"
mkdir -p "$XDG_CONFIG_HOME/Sonaro"
settings="$XDG_CONFIG_HOME/Sonaro/sonaro.conf"

raw_to_wav() {
    sox -t raw -r 44100 -e signed -b 16 -c 1 "$1" "$2"
}

# --- Every standard multimon-ng can decode: a code with repeated digits, printed as receivers
# print it, the repeat tone as "E"; played twice, twice.
for standard in zvei1 zvei2 zvei3 dzvei ccir1 ccir2 eea eia; do
    demodulator=$(echo "$standard" | tr a-z A-Z | sed 's/^CCIR[12]$/CCIR/')
    "$cli" selcall --standard "$standard" 11233 --twice --output "$work/$standard.wav" 2>/dev/null
    check "$standard decodes in multimon-ng's $demodulator" $'1E23E\n1E23E' "$(decode "$demodulator" "$work/$standard.wav")"
done
# multimon-ng's PZVEI knows neither its 0 nor its repeat tone: those are measured instead.
"$cli" selcall --standard pzvei 12345 --output "$work/pzvei.wav" 2>/dev/null
"$cli" selcall --standard pzvei 67891 --output "$work/pzvei2.wav" 2>/dev/null
check "pzvei digits 1 to 9 decode in multimon-ng" "1234567891" "$(decode PZVEI "$work/pzvei.wav")$(decode PZVEI "$work/pzvei2.wav")"
"$cli" selcall --standard pzvei 00101 --output "$work/pzvei0.wav" 2>/dev/null
check "pzvei 0 is 2400 Hz" 2400 "$(printf '%.0f' "$(frequency "$work/pzvei0.wav" 0.06 0.05)")"
check "pzvei repeat is 2600 Hz" 2600 "$(printf '%.0f' "$(frequency "$work/pzvei0.wav" 0.13 0.05)")"
"$cli" zvei 11233 --output "$work/zvei.wav" 2>/dev/null
check "zvei stays ZVEI-1" "1E23E" "$(decode ZVEI1 "$work/zvei.wav")"

# --- A radio keyed by voice: the lead-in wakes it, and a receiver decodes nothing from it. Every
# code still decodes whole after it, and the lead-in alone decodes in no demodulator.
demodulators="DTMF ZVEI1 ZVEI2 ZVEI3 DZVEI PZVEI EEA EIA CCIR"
# EIA is left out: multimon-ng drops the last of its 33 ms tones at some offsets in a file, a
# plain call's too (after 0.2 s of silence), so its verdict would follow the lead-in's length.
for standard in zvei1 zvei2 zvei3 dzvei ccir1 ccir2 eea; do
    demodulator=$(echo "$standard" | tr a-z A-Z | sed 's/^CCIR[12]$/CCIR/')
    "$cli" selcall --standard "$standard" 11233 --ptt vox --output "$work/vox.wav" 2>/dev/null
    # Heard as a receiver hears it, listening before the transmission began.
    sox "$work/vox.wav" "$work/vox-$standard.wav" pad 0.1 0
    check "vox: $standard decodes after the lead-in" 1E23E "$(decode "$demodulator" "$work/vox-$standard.wav")"
done
"$cli" dtmf '1234567890*#' --ptt vox:1:0.5 --output "$work/vox-dtmf.wav" 2>/dev/null
check "vox: dial string decodes after the lead-in" '1234567890*#' "$(decode DTMF "$work/vox-dtmf.wav" | tr -d '\n')"
sox "$work/vox-dtmf.wav" "$work/lead-in.wav" trim 0 0.95 pad 0 0.3
check "vox: the lead-in is 330 Hz" 330 "$(printf '%.0f' "$(frequency "$work/lead-in.wav" 0.1 0.5)")"
heard_in_lead_in=
for demodulator in $demodulators; do heard_in_lead_in+=$(decode "$demodulator" "$work/lead-in.wav"); done
check "vox: the lead-in decodes as nothing in $demodulators" "" "$heard_in_lead_in"

# --- The sound device, by name. The disk driver has one, named as SDL names its default.
"$cli" --list-devices >"$work/devices.txt"
check "devices listed" "System audio output device" "$(cat "$work/devices.txt")"
"$cli" dtmf 1 --device "USB Audio CODEC" >/dev/null 2>"$work/unknown.log"
check "unknown device exits 1" 1 "$?"
check "unknown device names the devices there are" \
    "sonaro-cli: no sound device is named 'USB Audio CODEC'; the devices are: 'System audio output device'" \
    "$(cat "$work/unknown.log")"
check "unknown device plays nothing" "" "$(cat "$work/sound.raw" 2>/dev/null)"

printf '[General]\noutputDevice=System audio output device\n' >"$settings"
"$cli" dtmf 5 2>"$work/stored.log"
raw_to_wav "$work/sound.raw" "$work/stored.wav"
check "stored device is used" 1 "$(grep -c "^DEBUG: sound device: System audio output device$" "$work/stored.log")"
check "stored device sounds" 5 "$(decode DTMF "$work/stored.wav")"

printf '[General]\noutputDevice=USB Audio CODEC\n' >"$settings"
"$cli" dtmf 7 2>"$work/gone.log"
raw_to_wav "$work/sound.raw" "$work/gone.wav"
check "vanished device: one line" 1 "$(grep -c "^sonaro-cli: The sound device 'USB Audio CODEC' is not there; the system default plays$" "$work/gone.log")"
check "vanished device: the default sounds" 7 "$(decode DTMF "$work/gone.wav")"
rm -f "$settings"

# --- Push-to-talk through a real rigctld: Hamlib's dummy rig, its PTT answered by the rig.
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
rigctld -m 1 -P RIG -T 127.0.0.1 -t "$port" &
rig_pid=$!
for _ in $(seq 100); do rigctl -m 2 -r "127.0.0.1:$port" get_ptt >/dev/null 2>&1 && break; sleep 0.05; done
ptt() { rigctl -m 2 -r "127.0.0.1:$port" get_ptt 2>/dev/null; }

"$cli" zvei 12345 --twice --ptt "rigctld:127.0.0.1:$port" 2>"$work/ptt.log" &
cli_pid=$!
keyed=0
while kill -0 "$cli_pid" 2>/dev/null; do
    [ "$(ptt)" = 1 ] && keyed=1
done
wait "$cli_pid"
check "keyed call exits 0" 0 "$?"
check "keyed during the call" 1 "$keyed"
check "released after the call" 0 "$(ptt)"
raw_to_wav "$work/sound.raw" "$work/keyed.wav"
check "the keyed call sounds" $'12345\n12345' "$(decode ZVEI1 "$work/keyed.wav")"

"$cli" zvei 12345 --ptt "rigctld:127.0.0.1:1" >/dev/null 2>"$work/unreachable.log"
check "unreachable rigctld exits 1" 1 "$?"
check "unreachable rigctld: waited for, then given up" \
    "sonaro-cli: waiting for push-to-talk rigctld:127.0.0.1:1 to answer
sonaro-cli: push-to-talk: cannot reach rigctld:127.0.0.1:1: IO error; nothing was sent" \
    "$(grep -v '^DEBUG\|^CRITICAL' "$work/unreachable.log")"
check "unreachable rigctld: no tones" "" "$(tr -d '\0' <"$work/sound.raw" 2>/dev/null)"

# A crash mid-call: the radio is released on the way out.
ASAN_OPTIONS=handle_segv=0:handle_abort=0 TSAN_OPTIONS=handle_segv=0 \
    "$cli" tone 1750 --seconds 30 --ptt "rigctld:127.0.0.1:$port" 2>/dev/null &
cli_pid=$!
for _ in $(seq 200); do [ "$(ptt)" = 1 ] && break; sleep 0.05; done
kill -SEGV "$cli_pid"
wait "$cli_pid"
check "crash ends with its signal" $((128 + 11)) "$?"
check "crash releases the radio" 0 "$(ptt)"

# --- Saved codes, called by name.
cat >"$XDG_CONFIG_HOME/Sonaro/codes.json" <<'JSON'
{"version": 1, "codes": [
  {"name": "Fire station", "kind": "selcall", "standard": "ccir1", "code": "12345", "twice": true},
  {"name": "Office", "kind": "dtmf", "code": "0049301234567"},
  {"name": "Long", "kind": "selcall", "standard": "zvei1", "code": "1234567890"},
  {"name": "Lettered", "kind": "dtmf", "code": "12p34"},
  {"name": "Tab\tName", "kind": "dtmf", "code": "1"}]}
JSON
check "codes lists name, kind and code" \
    $'Fire station\tselcall ccir1 twice\t12345\nOffice\tdtmf\t0049301234567\nLong\tselcall zvei1\t1234567890\nLettered\tdtmf\t12p34\nTab\\x09Name\tdtmf\t1' \
    "$("$cli" codes)"
for bad in "Long|a five-tone code has five digits, not 10" "Lettered|dtmf has no tone for 'p'; the keys are 0-9, * and #, and ',' pauses for one step"; do
    "$cli" call "${bad%%|*}" --output "$work/bad.wav" 2>"$work/bad.log"
    check "saved code ${bad%%|*} is refused" "1 sonaro-cli: the saved code '${bad%%|*}' cannot be played: ${bad#*|}" \
        "$? $(grep -v DEBUG "$work/bad.log")"
done
"$cli" call "Fire station" --output "$work/fire.wav" 2>/dev/null
check "saved selective call" $'12345\n12345' "$(decode CCIR "$work/fire.wav")"
"$cli" call Office --output "$work/office.wav" 2>/dev/null
check "saved dial string" "0049301234567" "$(decode DTMF "$work/office.wav" | tr -d '\n')"
"$cli" call Home --output "$work/home.wav" 2>"$work/home.log"
check "unknown saved code exits 1" 1 "$?"
check "unknown saved code names the closest" \
    "sonaro-cli: no saved code is named 'Home'; the closest are 'Long', 'Office', 'Tab\\x09Name'" "$(cat "$work/home.log")"
# A pipe or a device in the file's place: one line at once, never a wait or a read without end.
codes="$XDG_CONFIG_HOME/Sonaro/codes.json"
for shape in pipe device; do
    rm -f "$codes"
    if [ "$shape" = pipe ]; then mkfifo "$codes"; else ln -s /dev/zero "$codes"; fi
    timeout 10 "$cli" -q call x --output "$work/x.wav" 2>"$work/x.log"
    check "saved codes in a $shape: exit 1 and one line" \
        "1 sonaro-cli: Cannot read the saved codes in $codes: it is a $shape, not a file" "$? $(cat "$work/x.log")"
done
rm -f "$codes"

finish_checks
