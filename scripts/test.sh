#!/usr/bin/env bash
# Installs what Sonaro needs, builds it and runs every test: the unit, thread and end-to-end
# decode tests, then the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer,
# the engine's thread tests under ThreadSanitizer, and last the Debian package, installed and
# checked as a user meets it, then removed. Every test runs in a private session
# (tests/private_session.sh): safe on a desktop, and the same there as on a bare machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

for preset in release asan tsan; do
    echo "== $preset"
    scripts/build.sh "$preset"
    tests/private_session.sh ctest --preset "$preset" -j "$(nproc)"
done

echo "== package"
tests/private_session.sh scripts/package-check.sh
