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
check "desktop entry is valid" desktop-file-validate "$source_dir/data/org.sonaro.sonaro.desktop"
check "metainfo is valid, pedantically" bash -c "appstreamcli validate --pedantic --no-net '$build_dir/data/org.sonaro.sonaro.metainfo.xml' >'$prefix/validate.log'; status=\$?; cat '$prefix/validate.log'; [ \$status -eq 0 ] && ! grep -q '^[EWIP]:' '$prefix/validate.log'"
version=$("$build_dir/cli/sonaro-cli" --version | cut -d' ' -f2)
check "metainfo carries the version of the build" grep -q "<release version=\"$version\"" "$build_dir/data/org.sonaro.sonaro.metainfo.xml"
check "each manual page carries it" bash -c "grep -q 'Sonaro $version' '$build_dir/docs/sonaro.1' && grep -q 'Sonaro $version' '$build_dir/docs/sonaro-cli.1'"
check "cmake --install" cmake --install "$build_dir" --prefix "$prefix/usr"
for file in bin/sonaro bin/sonaro-cli share/applications/org.sonaro.sonaro.desktop \
    share/icons/hicolor/scalable/apps/org.sonaro.sonaro.svg share/metainfo/org.sonaro.sonaro.metainfo.xml \
    share/man/man1/sonaro.1.gz share/man/man1/sonaro-cli.1.gz share/bash-completion/completions/sonaro-cli \
    share/doc/sonaro/copyright share/doc/sonaro/changelog.gz; do
    check "installs $file" test -s "$prefix/usr/$file"
done
for size in 48 64 128 256; do
    check "installs the ${size} px icon" bash -c "file '$prefix/usr/share/icons/hicolor/${size}x${size}/apps/org.sonaro.sonaro.png' | grep -q 'PNG image data, $size x $size'"
done
check "the installed metainfo is valid" appstreamcli validate --pedantic --no-net "$prefix/usr/share/metainfo/org.sonaro.sonaro.metainfo.xml"
check "the manual pages read without a warning" bash -c "for page in sonaro sonaro-cli; do LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l '$prefix/usr/share/man/man1/'\$page.1.gz 2>&1 >/dev/null | grep . && exit 1; done; exit 0"
# Without any display, as a shell user asks.
check "sonaro --version" bash -c "env -u DISPLAY -u WAYLAND_DISPLAY '$build_dir/app/sonaro' --version | grep -qx 'sonaro [0-9.]*'"
check "sonaro --help" bash -c "env -u DISPLAY -u WAYLAND_DISPLAY '$build_dir/app/sonaro' --help | grep -q -- '--version'"
check "a usage error is one line and status 2" bash -c "XDG_RUNTIME_DIR='$prefix' QT_QPA_PLATFORM=offscreen '$build_dir/app/sonaro' --bogus 2>'$prefix/usage.log'; [ \$? -eq 2 ] && [ \$(wc -l <'$prefix/usage.log') -eq 1 ]"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
