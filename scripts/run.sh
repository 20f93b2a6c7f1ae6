#!/usr/bin/env bash
# Installs what Sonaro needs, builds it and starts the windowed dialer. Without a display it
# starts on a virtual one (Xvfb), where it runs but cannot be seen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/release/app/sonaro "$@"
fi
echo "No display: starting Sonaro on a virtual one (Xvfb); stop it with Ctrl-C." >&2
exec xvfb-run -a -s "-screen 0 600x1000x24" build/release/app/sonaro "$@"
