#!/usr/bin/env bash
# Runs the address-book tests against a real Evolution Data Server: a session bus of their own,
# a fresh HOME, the services started by D-Bus activation. Usage: eds_test.sh path/to/test
set -eu
test_binary=${1:?path to the test}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home"
dbus-run-session -- "$test_binary" --gtest_filter='EdsWithBus.*'
