#!/usr/bin/env bash
# Builds the Debian package, build/package/sonaro_VERSION_ARCH.deb, from a clean optimised build
# without the tests, and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh >&2
cmake --preset package >&2
cmake --build --preset package >&2
(cd build/package && cpack -G DEB >&2)
ls build/package/sonaro_*.deb
