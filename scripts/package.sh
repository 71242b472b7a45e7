#!/usr/bin/env bash
# Builds the Debian package of the program and its command-line companion and installs it with apt.
# The package is left in build/package/ (dravin-quib-tesk_<version>_<architecture>.deb).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
(cd build && cpack -G DEB -B package)
apt-get install -y "$PWD"/build/package/dravin-quib-tesk_*.deb
