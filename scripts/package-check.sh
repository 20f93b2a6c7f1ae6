#!/usr/bin/env bash
# Builds the Debian package and checks it as a user would meet it: lintian has no error, apt
# installs it, and the installed programs, manual pages, completion, launcher entry, icons and
# metainfo work. The package is installed for real and removed again afterwards.
set -uo pipefail
cd "$(dirname "$0")/.."
. tests/e2e/checks.sh

deb=$(scripts/package.sh) || { echo "FAILED: scripts/package.sh"; exit 1; }
echo "package: $deb"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_opts=(-o DPkg::Lock::Timeout=600 -y -q)
export DEBIAN_FRONTEND=noninteractive

lintian --fail-on error "$deb" >/tmp/sonaro-lintian.$$ 2>&1
check "lintian finds no error" 0 "$?"
grep -v 'root privileges' /tmp/sonaro-lintian.$$
rm -f /tmp/sonaro-lintian.$$

remove() { $sudo apt-get "${apt_opts[@]}" purge sonaro >/dev/null 2>&1; }
trap remove EXIT
$sudo apt-get "${apt_opts[@]}" install --no-install-recommends "./$deb" >/dev/null
check "apt-get installs the package" 0 "$?"

version=$(dpkg-deb -f "$deb" Version)
check "the installed sonaro-cli tells its version" "sonaro-cli $version" "$(/usr/bin/sonaro-cli --version)"
check "the installed sonaro tells its version" "sonaro $version" "$(env -u DISPLAY -u WAYLAND_DISPLAY /usr/bin/sonaro --version)"
check "no library is missing" "" "$(ldd /usr/bin/sonaro /usr/bin/sonaro-cli | grep 'not found')"
check "both programs are stripped" 2 "$(file -L /usr/bin/sonaro /usr/bin/sonaro-cli | grep -c ', stripped')"
home=$(mktemp -d)
check "the installed sonaro-cli renders what decodes" "123" \
    "$(HOME="$home" /usr/bin/sonaro-cli -q dtmf 123 --output - | multimon-ng -q -c -a DTMF -t wav /dev/stdin |
        sed -n 's/^DTMF: //p' | tr -d '\n')"
rm -rf "$home"
check "man sonaro-cli" "/usr/share/man/man1/sonaro-cli.1.gz" "$(man -w sonaro-cli)"
check "man sonaro" "/usr/share/man/man1/sonaro.1.gz" "$(man -w sonaro)"
check "the manual page reads" 1 "$(MANWIDTH=80 man sonaro-cli 2>/dev/null | grep -c '^EXIT STATUS')"
check "tab completion completes" "--standard" "$(bash -c '
    . /usr/share/bash-completion/completions/sonaro-cli
    COMP_WORDS=(sonaro-cli selcall --sta); COMP_CWORD=2; _sonaro_cli; echo "${COMPREPLY[*]}"')"
check "the launcher entry is valid" 0 "$(desktop-file-validate /usr/share/applications/org.sonaro.sonaro.desktop >/dev/null; echo $?)"
icon=$(sed -n 's/^Icon=//p' /usr/share/applications/org.sonaro.sonaro.desktop)
check "the launcher's icon is installed, drawn and scalable" 5 \
    "$(ls /usr/share/icons/hicolor/{48x48,64x64,128x128,256x256}/apps/"$icon".png /usr/share/icons/hicolor/scalable/apps/"$icon".svg 2>/dev/null | wc -l)"
check "the installed metainfo is valid" 0 \
    "$(appstreamcli validate --pedantic --no-net /usr/share/metainfo/org.sonaro.sonaro.metainfo.xml >/dev/null; echo $?)"

remove
check "the package is removed again" "" "$(ls /usr/bin/sonaro-cli 2>/dev/null)"
trap - EXIT
finish_checks
