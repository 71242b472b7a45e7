#!/usr/bin/env bash
# Builds the program and starts it.
#   bash scripts/run.sh          the program
#   bash scripts/run.sh --sim    the simulator build: a simulated Dravin 5 Quib on virtual MIDI
#                                ports, a demo that needs no hardware
# On a desktop (DISPLAY set) the program simply runs until you quit it. Without a display it runs
# on a private X server (Xvfb with openbox): the script saves a screenshot of the main window,
# prints its path, and quits the program with Escape.
# The simulator build keeps its settings apart from the program's (see app/sim/SimulatorApp.h);
# in the run without a display they go into the build folder, like the screenshot.
set -euo pipefail
cd "$(dirname "$0")/.."

program_target=DravinQuibTesk
case "${1:-}" in
  "") ;;
  --sim) program_target=DravinQuibTeskSim ;;
  *) echo "usage: bash scripts/run.sh [--sim]" >&2; exit 2 ;;
esac

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target "$program_target"
program="$PWD/build/bin/$program_target"

if [ -n "${DISPLAY:-}" ]; then
  exec "$program"
fi

mkdir -p build/screenshots
if [ "$program_target" = DravinQuibTeskSim ]; then
  export TESK_SETTINGS_ROOT="$PWD/build/screenshot-settings"
fi
exec xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
  bash scripts/screenshot-run.sh "$program" "$PWD/build/screenshots/main-window.png"
