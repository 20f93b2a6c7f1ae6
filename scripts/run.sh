#!/usr/bin/env bash
# Installs what Sonaro needs, builds it and plays a short demo through the sound device.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh release
cli=build/release/cli/sonaro-cli

demo() {
    "$cli" dtmf 0049301234567 "$@"
    "$cli" zvei 12345 --twice "$@"
    "$cli" tone 1750 --seconds 1 "$@"
}

if "$cli" tone 1750 --seconds 0.05 2>/dev/null; then
    demo
else
    echo "No sound device could be opened; recording the demo to demo-*.wav instead." >&2
    "$cli" dtmf 0049301234567 --output demo-dtmf.wav
    "$cli" zvei 12345 --twice --output demo-zvei.wav
    "$cli" tone 1750 --seconds 1 --output demo-tone.wav
fi
