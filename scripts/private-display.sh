# Sourced by the fuzzing scripts: start_private_display starts a private X server (Xvfb) with openbox
# managing its windows (JUCE's windows want a window manager's properties), exports its DISPLAY and
# stops both when the script exits.
start_private_display() {
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$display_file" >/dev/null 2>&1 &
  private_xvfb=$!
  trap 'kill "${private_openbox:-}" "$private_xvfb" 2>/dev/null; wait "${private_openbox:-}" "$private_xvfb" 2>/dev/null || true' EXIT
  # Xvfb writes its display number once it accepts clients; openbox marks the root window once it
  # manages it.
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  [ -s "$display_file" ] || { echo "the private X server did not start" >&2; return 1; }
  DISPLAY=":$(cat "$display_file")"
  export DISPLAY
  rm -f "$display_file"
  openbox --sm-disable >/dev/null 2>&1 &
  private_openbox=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
    sleep 0.1
  done
  echo "openbox did not start on the private X server" >&2
  return 1
}
