#!/usr/bin/env python3
"""The simulator build keeps apart from the real program: it starts while the real program holds
its single-instance name (instead of handing over to it and quitting), its window has the
program's title, and without a settings folder given it keeps its settings in a folder of its
own under the user's application data, leaving the real program's settings files alone."""

import os
import socket

import harness
import settings_file
from harness import check

# The real program's single instance for this user: an abstract socket.
REAL_INSTANCE = "\0dravin-quib-tesk-instance-" + str(os.geteuid())
# The real program's settings: the all-users file, then the per-user one under the home folder.
REAL_ALL_USERS_SETTINGS = "/var/VorlaAudio/Mirn/Mirn.conf"


def state_of(path):
    """Contents and time of change of a file, or None when there is none."""
    try:
        with open(path, "rb") as f:
            return f.read(), os.stat(path).st_mtime_ns
    except FileNotFoundError:
        return None


def settings_file_under(root):
    return os.path.join(root, "VorlaAudio", "Mirn", "Mirn.conf")


def body(s):
    real_user_settings = os.path.join(s.home, "VorlaAudio", "Mirn", "Mirn.conf")
    simulator_settings = settings_file_under(os.path.join(s.home, ".config", "Dravin Quib Tesk Simulator"))
    real_before = state_of(REAL_ALL_USERS_SETTINGS)

    # Stand in for a running copy of the real program: hold its name, as it does. The simulator
    # runs under its own default name here, not the session's.
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as real:
        try:
            real.bind(REAL_INSTANCE)
            real.listen(4)
        except OSError:
            pass  # the real program does run here: all the better

        window = s.launch(TESK_SETTINGS_ROOT=None, TESK_INSTANCE_NAME="")
        s.screenshot("simulator-beside-the-real-program")
        s.quit_with_escape(window)

    check(os.path.exists(simulator_settings), f"no settings in the simulator's own folder {simulator_settings}")
    check(settings_file.map_modes(settings_file.read_modes(simulator_settings)) ==
          ["Nuendo", "Cubase", "Logic", "Samplitude"], "the simulator's settings hold no maps")
    check(not os.path.exists(real_user_settings), f"the simulator wrote {real_user_settings}")
    check(state_of(REAL_ALL_USERS_SETTINGS) == real_before, f"the simulator wrote {REAL_ALL_USERS_SETTINGS}")


if __name__ == "__main__":
    harness.main("simulator-apart", body)
