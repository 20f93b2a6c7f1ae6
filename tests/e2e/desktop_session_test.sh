#!/usr/bin/env bash
# The suite run from a developer's desktop gives the same result as on a bare machine and leaves
# the desktop alone. Each row below is a session the suite may be started from; in each, a part
# of the suite that touches every outside thing (the window, contacts and the address-book
# service, settings, the sound device) runs through tests/private_session.sh, as the test
# command runs it, and must pass, while the session's own parts must see nothing of it:
# - its session and accessibility buses no connection, and no bus is autolaunched (dbus-x11);
# - its PulseAudio server no stream (its speakers, recorded, stay silent);
# - its X display and its Wayland socket no client;
# - its settings, contacts and call log stay as they were.
# Usage: desktop_session_test.sh SOURCE_DIR BUILD_DIR
set -u
source_dir=${1:?source folder}
build_dir=${2:?build folder}
. "$source_dir/tests/e2e/checks.sh"
. "$source_dir/tests/e2e/measure.sh"
. "$source_dir/tests/e2e/sound_servers.sh"
# The part of the suite each row runs: the window and the contact picker, the address books
# without a bus, the command line's sound device, SDL's own device tests.
subset='^(e2e\.picker|e2e\.hold|window_start|eds\.without_bus|e2e\.decode|SdlAudioDevice\..*|MixerAudioOutput\..*)$'
work=$(mktemp -d)
desktop_pids=()
cleanup() {
    stop_sound_server
    for pid in "${desktop_pids[@]}"; do kill "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT

# The user's own files: what the suite must neither read nor change.
user="$work/user"
mkdir -p "$user/.config/Sonaro" "$user/.local/share/kpeoplevcard" "$user/.local/share/Sonaro" "$user/run"
chmod 700 "$user/run"
printf '[General]\npushToTalk=rigctld:127.0.0.1:9\nsamplerate=8000\ngainVal=0.05\n' >"$user/.config/Sonaro/sonaro.conf"
printf 'BEGIN:VCARD\r\nVERSION:3.0\r\nFN:The User\r\nTEL:0170 1\r\nEND:VCARD\r\n' >"$user/.local/share/kpeoplevcard/user.vcf"
printf '{"time":"2026-01-01T00:00:00","kind":"dtmf","code":"1"}\n' >"$user/.local/share/Sonaro/calls.jsonl"
user_files() { find "$user/.config" "$user/.local" -type f -exec md5sum {} + | sort; }
before=$(user_files)

# The desktop's buses, each watched for any program that says hello to it.
start_bus() { # name
    dbus-daemon --session --nofork --address="unix:path=$user/run/$1" >/dev/null 2>&1 &
    desktop_pids+=($!)
    for _ in $(seq 100); do [ -S "$user/run/$1" ] && break; sleep 0.05; done
    dbus-monitor --address "unix:path=$user/run/$1" "type='method_call',member='Hello'" >"$work/$1.hellos" 2>/dev/null &
    desktop_pids+=($!)
    for _ in $(seq 100); do [ -s "$work/$1.hellos" ] && break; sleep 0.05; done
}
hellos() { grep -c 'member=Hello' "$work/$1.hellos"; }
start_bus bus
start_bus at-spi-bus

# The desktop's display, which logs every client, and a Wayland socket that counts them.
Xvfb :97 -audit 4 -nolisten tcp -screen 0 800x600x24 2>"$work/x.log" &
desktop_pids+=($!)
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X97 ] && break; sleep 0.05; done
x_clients() { grep -c 'connected from' "$work/x.log"; }
python3 -c 'import os, socket, sys
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(8)
while True:
    c, _ = s.accept(); open(sys.argv[2], "a").write("client\n"); c.close()' "$user/run/wayland-0" "$work/wayland.log" &
desktop_pids+=($!)
touch "$work/wayland.log"

# A bus autolaunched through dbus-x11 lives as long as its display: dbus-launch is seen meanwhile.
(while :; do pgrep -a dbus-launch; sleep 0.1; done) >"$work/autolaunch.log" 2>/dev/null &
desktop_pids+=($!)
# The dbus-launch processes seen, each once, but those seen before.
autolaunches() { awk '/dbus-launch/ { print $1 }' "$work/autolaunch.log" | sort -u | grep -vxF -f "$work/launchers.before" | grep -c .; }
: >"$work/launchers.before"

# The desktop's sound server, its speakers recorded.
start_pulseaudio "$work/pulse" Speakers >/dev/null
desktop_pulse=$PULSE_SERVER

# Each watch sees what it watches for: a program of the desktop's own uses each part once.
sox -n -r 44100 -c 1 -b 16 "$work/beep.wav" synth 0.3 sine 1000 gain -6
start_recording Speakers "$work/control.wav"
paplay --device=Speakers "$work/beep.wav"
stop_recording
dbus-send --bus="unix:path=$user/run/bus" --dest=org.freedesktop.DBus --print-reply / org.freedesktop.DBus.GetId >/dev/null
dbus-send --bus="unix:path=$user/run/at-spi-bus" --dest=org.freedesktop.DBus --print-reply / org.freedesktop.DBus.GetId >/dev/null
DISPLAY=:97 xdpyinfo >/dev/null
python3 -c 'import socket, sys; socket.socket(socket.AF_UNIX).connect(sys.argv[1])' "$user/run/wayland-0"
env -u DBUS_SESSION_BUS_ADDRESS DISPLAY=:97 dbus-send --session --dest=org.freedesktop.DBus --print-reply / org.freedesktop.DBus.GetId >/dev/null
sleep 0.5
check "the watch on the speakers hears a program of the desktop's" yes "$([ -n "$(stretches "$work/control.wav")" ] && echo yes)"
check "the watch on the session bus sees a program of the desktop's" 1 "$(hellos bus)"
check "the watch on the accessibility bus sees one" 1 "$(hellos at-spi-bus)"
check "the watch on the display sees a client" yes "$([ "$(x_clients)" -ge 1 ] && echo yes)"
check "the watch on the Wayland socket sees a client" 1 "$(grep -c . "$work/wayland.log")"
check "the watch on autolaunching sees dbus-x11 start a bus" yes "$([ "$(autolaunches)" -ge 1 ] && echo yes)"
x_before=$(x_clients)
awk '/dbus-launch/ { print $1 }' "$work/autolaunch.log" | sort -u >"$work/launchers.before"
start_recording Speakers "$work/speakers.wav"

# name | the session's variables (the desktop's own, as its programs inherit them)
rows=(
    "a bare machine|"
    "a desktop: session and accessibility buses, sound server, X, Wayland, the user's settings|DBUS_SESSION_BUS_ADDRESS=unix:path=$user/run/bus AT_SPI_BUS_ADDRESS=unix:path=$user/run/at-spi-bus PULSE_SERVER=$desktop_pulse DISPLAY=:97 WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR=$user/run HOME=$user XDG_CONFIG_HOME=$user/.config XDG_DATA_HOME=$user/.local/share XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME QT_QPA_PLATFORM=wayland SDL_AUDIODRIVER=pulseaudio LANG=de_DE.UTF-8 LC_ALL=de_DE.UTF-8"
    "an X session without a session bus, where dbus-x11 would autolaunch one|DISPLAY=:97 HOME=$user XDG_CONFIG_HOME=$user/.config XDG_DATA_HOME=$user/.local/share XDG_RUNTIME_DIR=$user/run"
)
for row in "${rows[@]}"; do
    IFS='|' read -r name variables <<<"$row"
    awk '/dbus-launch/ { print $1 }' "$work/autolaunch.log" | sort -u >"$work/launchers.before"
    # shellcheck disable=SC2086
    env -u DBUS_SESSION_BUS_ADDRESS -u DISPLAY -u WAYLAND_DISPLAY -u PULSE_SERVER $variables \
        "$source_dir/tests/private_session.sh" ctest --test-dir "$build_dir" -R "$subset" --output-on-failure >"$work/suite.log" 2>&1
    status=$?
    check "$name: the suite passes" 0 "$status"
    [ "$status" -eq 0 ] || grep -v "^ok: " "$work/suite.log" | tail -n 60
    check "$name: it ran the whole part" yes "$(grep -Eq '100% tests passed, 0 tests failed out of ([1-9][0-9])' "$work/suite.log" && echo yes)"
    check "$name: no bus was autolaunched" 0 "$(autolaunches)"
done
check "the desktop's session bus saw no one else" 1 "$(hellos bus)"
check "the desktop's accessibility bus saw no one else" 1 "$(hellos at-spi-bus)"
check "the desktop's display had no other client" "$x_before" "$(x_clients)"
check "the desktop's Wayland socket had no other client" 1 "$(grep -c . "$work/wayland.log")"
stop_recording
check "the desktop's speakers stayed silent" "" "$(stretches "$work/speakers.wav")"
check "the desktop's sound server had no stream of ours" 0 "$(PULSE_SERVER=$desktop_pulse pactl list sink-inputs | grep -c 'application.name = "Sonaro"')"
check "the user's settings, contacts and call log are unchanged" "$before" "$(user_files)"
finish_checks
