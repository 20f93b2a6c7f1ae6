#!/usr/bin/env bash
# The real program under Xvfb with a large folder of contact files: the picker loads them off the
# main thread, and the program, left while the picker still reads, exits within a second.
# Usage: picker_test.sh path/to/sonaro [most milliseconds to exit]
set -u
. "$(dirname "$0")/checks.sh"
sonaro=${1:?path to sonaro}
limit=${2:-1000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work"
export SDL_AUDIODRIVER=dummy
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan.supp"
unset DBUS_SESSION_BUS_ADDRESS # no address books but the files

# 1200 files of 1000 people each: several seconds of reading.
folder="$work/data/kpeoplevcard"
mkdir -p "$folder"
for i in $(seq 1000); do
    printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person %d\r\nTEL;TYPE=CELL:0170 %07d\r\nEND:VCARD\r\n' "$i" "$i"
done >"$folder/people0000.vcf"
for i in $(seq 1 1199); do cp "$folder/people0000.vcf" "$folder/people$(printf %04d "$i").vcf"; done

xvfb-run -a -s "-screen 0 600x1000x24" bash -s "$sonaro" "$work" "$(dirname "$0")" <<'SESSION'
sonaro=$1
work=$2
. "$3/window.sh"
start_window "$sonaro" "$work/sonaro.log"
# The Contacts key: left column, below the keypad.
xdotool mousemove --window "$window" $((WIDTH / 6)) $((HEIGHT * 89 / 100)) click 1
# Left once the picker has opened and is reading the 1200 files.
for _ in $(seq 200); do
    grep -q '^DEBUG: openPeoplePicker$' "$work/sonaro.log" && break
    sleep 0.05
done
start=$(date +%s%N)
kill -TERM "$pid"
wait "$pid"
echo $? >"$work/status"
echo $((($(date +%s%N) - start) / 1000000)) >"$work/exit_ms"
SESSION

check "the picker opened" 1 "$(grep -c '^DEBUG: openPeoplePicker$' "$work/sonaro.log")"
exit_ms=$(cat "$work/exit_ms")
check "left while reading: exits in ${exit_ms} ms, within ${limit} ms" yes "$([ "$exit_ms" -lt "$limit" ] && echo yes || echo no)"
check "a clean exit" 0 "$(cat "$work/status")"
check "nothing reported at exit" 0 "$(grep -c -E 'ERROR|runtime error' "$work/sonaro.log")"
finish_checks
