#!/usr/bin/env bash
# Installs everything Sonaro needs to build, run and test, from Debian's packages.
# Safe to run again: apt-get skips what is already there. Other sessions may hold
# the dpkg lock, so apt waits for it instead of failing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev
  qt6-base-dev qt6-wayland qt6-tools-dev qt6-l10n-tools qt6-translations-l10n libsdl2-dev libhamlib-dev libhamlib-utils fonts-dseg fonts-dejavu-core
  libebook1.2-dev evolution-data-server dbus dbus-x11
  libgtest-dev libgmock-dev libbenchmark-dev
  multimon-ng sox espeak-ng mosquitto mosquitto-clients libmosquitto-dev libspandsp-dev xvfb xauth xdotool weston python3-pil x11-utils x11-xserver-utils x11-apps desktop-file-utils appstream strace
  scdoc librsvg2-bin file lintian
  pulseaudio pulseaudio-utils libpulse-dev pipewire pipewire-bin pipewire-pulse wireplumber libpipewire-0.3-0 psmisc
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
apt_opts=(-o DPkg::Lock::Timeout=600 -y -q)
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get "${apt_opts[@]}" update
$sudo apt-get "${apt_opts[@]}" install --no-install-recommends "${missing[@]}"
