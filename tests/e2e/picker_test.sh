#!/usr/bin/env bash
# The real program under Xvfb with a large folder of contact files: the picker loads them off the
# main thread, and the program, left while the picker still reads, exits within the limit, clean.
# Left with no session bus, and left while a bus of its own is still starting the address-book
# service: the wait on the service is cancelled, not sat out.
# Usage: picker_test.sh path/to/sonaro [most milliseconds to exit]
set -u
. "$(dirname "$0")/checks.sh"
sonaro=${1:?path to sonaro}
limit=${2:-1000}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_CACHE_HOME="$work/cache" XDG_RUNTIME_DIR="$work"
export SDL_AUDIODRIVER=dummy
# GIO keeps a little of each registry it reached for the process's life (as in the address-book
# tests): matched through GLib's frames, which need full stacks.
cat "$here/lsan.supp" "$here/../eds/lsan.supp" >"$work/lsan.supp"
export LSAN_OPTIONS="suppressions=$work/lsan.supp"
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"

# 1200 files of 1000 people each: several seconds of reading.
folder="$work/data/kpeoplevcard"
mkdir -p "$folder"
for i in $(seq 1000); do
    printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Person %d\r\nTEL;TYPE=CELL:0170 %07d\r\nEND:VCARD\r\n' "$i" "$i"
done >"$folder/people0000.vcf"
for i in $(seq 1 1199); do cp "$folder/people0000.vcf" "$folder/people$(printf %04d "$i").vcf"; done

leave_while_reading() { # label, then how to run the session
    local label=$1
    shift
    rm -f "$work/sonaro.log" "$work/status" "$work/exit_ms"
    "$@" "$(dirname "$0")/x_session.sh" 600x1000x24 bash -s "$sonaro" "$work" "$here" <<'SESSION'
sonaro=$1
work=$2
. "$3/window.sh"
start_window "$sonaro" "$work/sonaro.log"
# The Contacts key: left column, below the keypad.
xdotool mousemove --window "$window" $((WIDTH / 6)) $((HEIGHT * 89 / 100)) click 1
# Left once the picker has opened and is reading.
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
    check "$label: the picker opened" 1 "$(grep -c '^DEBUG: openPeoplePicker$' "$work/sonaro.log")"
    local exit_ms
    exit_ms=$(cat "$work/exit_ms" 2>/dev/null || echo never)
    check "$label: left while reading, exits in ${exit_ms} ms, within ${limit} ms" yes "$([ "$exit_ms" != never ] && [ "$exit_ms" -lt "$limit" ] && echo yes || echo "no: $exit_ms ms")"
    check "$label: a clean exit" 0 "$(cat "$work/status" 2>/dev/null)"
    check "$label: nothing reported at exit" 0 "$(grep -c -E 'ERROR|runtime error' "$work/sonaro.log")"
    grep -E 'ERROR|runtime error' -A12 "$work/sonaro.log" | head -40
}

# Autolaunch off: a desktop's dbus-x11 would otherwise start a bus for the program.
leave_while_reading "no session bus" env DBUS_SESSION_BUS_ADDRESS=disabled:
# A bus of its own that starts Evolution Data Server's registry on demand, as a desktop's does.
leave_while_reading "reaching the address-book service" dbus-run-session --
# A registry that is started but never answers: the bus would keep the program waiting 25 s.
mkdir -p "$work/services"
# Asleep past the reader's patience but not for ever, and holding none of the test's output open.
printf '#!/bin/sh\nexec sleep 8 </dev/null >/dev/null 2>&1\n' >"$work/services/hung-registry"
chmod +x "$work/services/hung-registry"
printf '[D-BUS Service]\nName=org.gnome.evolution.dataserver.Sources5\nExec=%s\n' "$work/services/hung-registry" \
    >"$work/services/org.gnome.evolution.dataserver.Sources5.service"
sed "s|</busconfig>|<servicedir>$work/services</servicedir></busconfig>|" "$here/../eds/no-services.conf" >"$work/hung.conf"
leave_while_reading "an address-book service that never answers" dbus-run-session --config-file="$work/hung.conf" --
finish_checks
