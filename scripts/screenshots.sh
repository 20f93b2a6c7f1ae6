#!/usr/bin/env bash
# Makes the README's pictures of the four screens, headless, from the real window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh release >/dev/null
mkdir -p docs/screenshots
HOME=$(mktemp -d) QT_QPA_PLATFORM=offscreen build/release/app/sonaro-screenshots docs/screenshots 2>/dev/null
