#!/usr/bin/env bash
# The launcher entry and the software-centre description are valid, and an install puts the
# programs, the entry, the icon and the description where desktops and phones look for them.
# Usage: desktop_test.sh SOURCE_DIR BUILD_DIR
set -u
source_dir=${1:?source folder}
build_dir=${2:?build folder}
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
passed=0
failed=0
check() { # name, then the command
    local name=$1
    shift
    if "$@" >"$prefix/out.log" 2>&1; then
        passed=$((passed + 1)); echo "ok: $name"
    else
        failed=$((failed + 1)); echo "FAILED: $name"; cat "$prefix/out.log"
    fi
}
check "desktop entry is valid" desktop-file-validate "$source_dir/data/org.sonaro.Sonaro.desktop"
check "metainfo is valid" appstreamcli validate --no-net "$source_dir/data/org.sonaro.Sonaro.metainfo.xml"
check "cmake --install" cmake --install "$build_dir" --prefix "$prefix/usr"
for file in bin/sonaro bin/sonaro-cli share/applications/org.sonaro.Sonaro.desktop \
    share/icons/hicolor/scalable/apps/org.sonaro.Sonaro.svg share/metainfo/org.sonaro.Sonaro.metainfo.xml; do
    check "installs $file" test -s "$prefix/usr/$file"
done
# Without any display, as a shell user asks.
check "sonaro --version" bash -c "env -u DISPLAY -u WAYLAND_DISPLAY '$build_dir/app/sonaro' --version | grep -qx 'sonaro [0-9.]*'"
check "sonaro --help" bash -c "env -u DISPLAY -u WAYLAND_DISPLAY '$build_dir/app/sonaro' --help | grep -q -- '--version'"
check "a usage error is one line and status 2" bash -c "XDG_RUNTIME_DIR='$prefix' QT_QPA_PLATFORM=offscreen '$build_dir/app/sonaro' --bogus 2>'$prefix/usage.log'; [ \$? -eq 2 ] && [ \$(wc -l <'$prefix/usage.log') -eq 1 ]"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
