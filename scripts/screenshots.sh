#!/usr/bin/env bash
# Makes the README's pictures, headless, from the real window: dark and light, English and German,
# a desktop's window and a phone's screen.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/build.sh release >/dev/null
mkdir -p docs/screenshots
for look in "" --light --german; do
    # shellcheck disable=SC2086
    HOME=$(mktemp -d) QT_QPA_PLATFORM=offscreen build/release/app/sonaro-screenshots docs/screenshots $look 2>/dev/null
done
# A phone upright and on its side (360×720 logical), in both languages.
for shape in portrait landscape; do
    for language in "" --german; do
        # shellcheck disable=SC2086
        HOME=$(mktemp -d) QT_QPA_PLATFORM="offscreen:configfile=tests/screens/shapes/$shape.json" \
            build/release/app/sonaro-screenshots docs/screenshots --phone $language 2>/dev/null
    done
done
