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
