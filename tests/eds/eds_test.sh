#!/usr/bin/env bash
# Runs the address-book tests against a real Evolution Data Server: a session bus of their own,
# a fresh HOME, the services started by D-Bus activation; then on a bus that can start none.
# Usage: eds_test.sh path/to/test
set -eu
test_binary=${1:?path to the test}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home"
dbus-run-session -- "$test_binary" --gtest_filter='EdsWithBus.*'
dbus-run-session --config-file="$(dirname "$0")/no-services.conf" -- "$test_binary" --gtest_filter='EdsUnavailable.*'
# A registry that the bus starts but that never answers.
mkdir -p "$home/services"
# Asleep past the reader's patience but not for ever, and holding none of the test's output open.
printf '#!/bin/sh\nexec sleep 8 </dev/null >/dev/null 2>&1\n' >"$home/services/hung-registry"
chmod +x "$home/services/hung-registry"
printf '[D-BUS Service]\nName=org.gnome.evolution.dataserver.Sources5\nExec=%s\n' "$home/services/hung-registry" \
    >"$home/services/org.gnome.evolution.dataserver.Sources5.service"
sed "s|</busconfig>|<servicedir>$home/services</servicedir></busconfig>|" "$(dirname "$0")/no-services.conf" >"$home/hung.conf"
dbus-run-session --config-file="$home/hung.conf" -- "$test_binary" --gtest_filter='EdsHung.*'
