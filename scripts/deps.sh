#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need. Idempotent: checks first,
# runs apt-get update only when something is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev mold
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-websockets-dev qt6-svg-dev qt6-charts-dev qt6-image-formats-plugins
  libqt6svg6 libqt6opengl6-dev
  nlohmann-json3-dev qtkeychain-qt6-dev
  libpulse-dev libsoxr-dev
  libxcb1-dev libxcb-composite0-dev libxcb-res0-dev libxcb-ewmh-dev libxcb-damage0-dev libxcb-randr0-dev
  libavformat-dev libavcodec-dev libswscale-dev libavutil-dev
  libatspi2.0-dev at-spi2-core openbox adwaita-qt6
  pulseaudio pulseaudio-utils xvfb xauth dbus dbus-x11 openssl gnome-keyring libsecret-tools
  espeak-ng sox fonts-dejavu-core xdg-utils zlib1g-dev
  xdotool x11-xserver-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "deps: installing ${missing[*]}"
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
