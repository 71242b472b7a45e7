#!/usr/bin/env bash
# Renders the user guide's pictures (docs/pictures/*.png) from the simulator build on a private X
# server (Xvfb with openbox, through the on-screen harness). Look at each before committing it;
# the test pictures.guide compares a fresh render with the committed ones.
#   bash scripts/render-guide-pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target DravinQuibTeskSim
PYTHONDONTWRITEBYTECODE=1 python3 tests/pictures/guide_pictures.py \
  --program build/bin/DravinQuibTeskSim --build-dir build --out docs/pictures
