#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the on-screen runs need.
# Safe to run again: it installs only what is missing.
set -euo pipefail

packages=(
  juce-modules-source cmake ninja-build g++ pkg-config libgtest-dev libcurl4-openssl-dev libexpat1-dev
  libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev
  libxext-dev libxtst-dev libasound2-dev libpng-dev libjpeg-dev
  ca-certificates python3 openssl xvfb xauth xdotool x11-utils imagemagick openbox fonts-dejavu-core
  desktop-file-utils dpkg-dev lintian llvm stress-ng appstream shared-mime-info xdg-utils libglib2.0-bin
  bash-completion xsettingsd graphviz
  libdbus-1-dev dbus-daemon at-spi2-core python3-pyatspi orca
  clang libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages: ${missing[*]}; run this script as root (or with sudo) once." >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
