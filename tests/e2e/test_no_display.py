#!/usr/bin/env python3
"""Started where no display can be opened, the program builds no window: it says in one line on
stderr that no display could be opened and which one it tried, ends with exit code 69 and writes no
settings. Three places: DISPLAY unset (the program tries ":0.0", which may or may not be served
here, so that case runs only when nothing serves it), DISPLAY naming no server, and DISPLAY naming a
server that refuses this user (an Xvfb that asks for a cookie the program does not have)."""

import os
import subprocess

import harness
from harness import check

NO_DISPLAY_EXIT_CODE = 69
# Its own complaint before ours, where the server refuses the program.
XLIB_LINES = ("Authorization required", "No protocol specified")


def display_served(env, display):
    done = subprocess.run(["xdpyinfo", "-display", display], env=env, capture_output=True, timeout=harness.PATIENCE_S)
    return done.returncode == 0


def files_under(folder):
    return [os.path.join(root, name) for root, _dirs, names in os.walk(folder) for name in names]


def start_refusing_server(s):
    """An Xvfb that takes only clients with a cookie from its authority file; returns its display."""
    authority = s.path("server-authority")
    harness.run(["xauth", "-f", authority, "add", ":0", ".", os.urandom(16).hex()], s.env())
    read_end, write_end = os.pipe()
    xvfb = s.spawn(["Xvfb", "-displayfd", str(write_end), "-auth", authority, "-nolisten", "tcp", "-noreset"],
                   "xvfb-refusing", pass_fds=(write_end,))
    os.close(write_end)
    return f":{s.read_display_number(read_end, xvfb)}"


def check_refused_start(s, case, display, tried):
    env = s.env(TESK_SETTINGS_ROOT=s.settings_root, TESK_SIM_NO_DEVICE="1")
    env.pop("DISPLAY", None)
    env.pop("XAUTHORITY", None)
    if display is not None:
        env["DISPLAY"] = display
    done = subprocess.run([s.program], env=env, cwd=s.work, stdin=subprocess.DEVNULL, capture_output=True,
                          text=True, timeout=harness.START_S)
    with open(s.path(f"app-{case}.log"), "w") as log:
        log.write(done.stderr)
    lines = [line for line in done.stderr.splitlines() if line.strip() and not line.startswith(XLIB_LINES)]
    check(done.returncode == NO_DISPLAY_EXIT_CODE,
          f"{case}: the program ended with {done.returncode}, not {NO_DISPLAY_EXIT_CODE}; stderr: {done.stderr!r}")
    check(lines == [f"Dravin Quib Tesk: no display could be opened: tried {tried}"],
          f"{case}: stderr is not the one line that says so: {done.stderr!r}")
    check(files_under(s.settings_root) == [], f"{case}: the program wrote {files_under(s.settings_root)}")
    # The desktop libraries may keep caches (dconf's) under XDG_CACHE_HOME; settings go elsewhere.
    written = [path for path in files_under(s.home) if not path.startswith(os.path.join(s.home, ".cache") + os.sep)]
    check(written == [], f"{case}: the program wrote {written}")


def body(s):
    os.makedirs(s.settings_root)
    check_refused_start(s, "no-server", ":64999", 'the display ":64999" (DISPLAY)')
    refusing = start_refusing_server(s)
    check(not display_served(s.env(DISPLAY=None), refusing), f"{refusing} lets a client without a cookie in")
    check_refused_start(s, "refusing-server", refusing, f'the display "{refusing}" (DISPLAY)')
    if display_served(s.env(), ":0.0"):
        print("DISPLAY unset: not run, a server answers on :0.0 here")
    else:
        check_refused_start(s, "unset", None, 'the display ":0.0" (DISPLAY is not set)')


if __name__ == "__main__":
    harness.main("no-display", body, display=False)
