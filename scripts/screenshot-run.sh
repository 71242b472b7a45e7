#!/usr/bin/env bash
# Runs the program on the current X display (a private one: see run.sh) under openbox, saves a
# screenshot of its main window to the given file, quits the program with Escape and waits for it
# to end. Every wait is bounded; every process started here is ended on the way out.
#   bash scripts/screenshot-run.sh PROGRAM SCREENSHOT.png
set -euo pipefail
program="$1"
screenshot="$2"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
}
trap cleanup EXIT

# Polls "$@" every 0.1 s until it succeeds; gives up after $timeout seconds.
wait_for() {
  local what="$1" timeout="$2"
  shift 2
  local tries=$((timeout * 10))
  until "$@"; do
    tries=$((tries - 1))
    if [ "$tries" -le 0 ]; then
      echo "gave up after ${timeout} s waiting for $what" >&2
      return 1
    fi
    sleep 0.1
  done
}

openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
wait_for "openbox" 15 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"'

"$program" &
app=$!
pids+=("$app")

main_window=""
find_main_window() {
  kill -0 "$app" 2>/dev/null || { echo "the program ended at start (is another copy running?)" >&2; exit 1; }
  local w
  for w in $(xdotool search --onlyvisible --name '^Dravin Quib Tesk V1\.17$' 2>/dev/null); do
    if xwininfo -id "$w" | grep -q "Width: 979" && xwininfo -id "$w" | grep -q "Height: 473"; then
      main_window="$w"
      return 0
    fi
  done
  return 1
}
wait_for "the 979 x 473 main window" 30 find_main_window

# The window is on screen; its first frame follows. Look at the window's inside until it shows
# more than an empty background, then take the picture with the title bar.
painted() {
  import -window "$main_window" "$screenshot" 2>/dev/null &&
    [ "$(convert "$screenshot" -format '%k' info:)" -gt 16 ]
}
wait_for "the main window to be painted" 15 painted
import -frame -window "$main_window" "$screenshot"
echo "Screenshot of the main window: $screenshot"

timeout 10 xdotool windowactivate --sync "$main_window" >/dev/null 2>&1 || true
xdotool key Escape
ended() { ! kill -0 "$app" 2>/dev/null; }
wait_for "the program to quit" 15 ended
status=0
wait "$app" || status=$?
echo "The program quit with Escape (exit code $status)."
exit "$status"
