#!/usr/bin/env bash
# Runs a command (the test suite) as on a bare machine, whatever session it is started from: a
# developer's desktop with its own display, session and accessibility buses, sound server,
# settings and contacts, or a loaded CI machine. Nothing of the caller's session is passed on
# but the path, the terminal and the sanitizers' options; the home, settings, data and runtime
# folders are new and empty; no bus can be reached or autolaunched (dbus-x11 would start one
# for a program that asks with a display set), no sound server but the ones a test starts, and
# ALSA's default device plays into nothing, never into the speakers.
# Usage: private_session.sh COMMAND [ARGUMENT...]
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: $0 COMMAND [ARGUMENT...]" >&2; exit 2; }
session=$(mktemp -d "${TMPDIR:-/tmp}/sonaro-session.XXXXXX")
trap 'rm -rf "$session"' EXIT
mkdir -p "$session/home" "$session/run"
chmod 700 "$session/run"
# PulseAudio's clients would start a server of their own for a program that finds none.
printf 'autospawn = no\n' >"$session/pulse-client.conf"
# ALSA's whole configuration: the default device is the null one.
printf 'pcm.!default { type null }\n' >"$session/alsa.conf"

kept=(PATH TERM CI ASAN_OPTIONS UBSAN_OPTIONS TSAN_OPTIONS LSAN_OPTIONS CTEST_OUTPUT_ON_FAILURE CTEST_PARALLEL_LEVEL)
environment=()
for name in "${kept[@]}"; do
    [ -n "${!name+set}" ] && environment+=("$name=${!name}")
done
environment+=(
    "HOME=$session/home" "USER=${USER:-$(id -un)}" "LOGNAME=${LOGNAME:-$(id -un)}" "SHELL=/bin/bash" "LANG=C.UTF-8"
    "TMPDIR=${TMPDIR:-/tmp}" "XDG_RUNTIME_DIR=$session/run"
    "XDG_CONFIG_HOME=$session/home/.config" "XDG_DATA_HOME=$session/home/.local/share"
    "XDG_CACHE_HOME=$session/home/.cache" "XDG_STATE_HOME=$session/home/.local/state"
    "XDG_CONFIG_DIRS=/etc/xdg" "XDG_DATA_DIRS=/usr/local/share:/usr/share"
    "DBUS_SESSION_BUS_ADDRESS=disabled:" "AT_SPI_BUS_ADDRESS=disabled:" "NO_AT_BRIDGE=1"
    "PULSE_CLIENTCONFIG=$session/pulse-client.conf" "ALSA_CONFIG_PATH=$session/alsa.conf"
)
status=0
env -i "${environment[@]}" "$@" || status=$?
exit "$status"
