#!/usr/bin/env python3
"""Files that are not regular files, given to the program: a start with a mapping file that is a
FIFO no one writes, or a link to /dev/zero, shows its window and the "Load Mapping" box within the
harness's bound instead of waiting for ever or reading until memory runs out; a settings file that
is a FIFO is set aside at start (the window comes, with the default maps, and a "Settings" box says
so) and the FIFO left as it was, only renamed."""

import os
import stat

import harness
from harness import check

SPECIAL = {
    "fifo.tesk": lambda path: os.mkfifo(path, 0o600),
    "zero.tesk": lambda path: os.symlink("/dev/zero", path),
}


def start_with(s, name):
    variables = {"TESK_SETTINGS_ROOT": s.path("settings-" + name), "TESK_WINDOW_LOG": s.window_log_file}
    s.app = s.spawn([s.program, name], "start-" + name, env=s.env(**variables))
    window = s.wait_for_main_window()
    message = s.wait_for_message_box("Load Mapping")
    wanted = s.path(name) + "\nis not a regular file, so it is not read as a mapping file."
    check(message == wanted, f'"Load Mapping" for {name} says {message!r}')
    s.close_message_box("Load Mapping", "special-" + name)
    s.quit_with_escape(window)
    os.remove(s.window_log_file)


def body(s):
    for name, make in SPECIAL.items():
        make(s.path(name))
        start_with(s, name)

    root = s.path("settings-fifo")
    settings = s.settings_file(root)
    os.makedirs(os.path.dirname(settings))
    os.mkfifo(settings, 0o600)
    window = s.launch(settings_root=root)
    aside = settings + ".unreadable"
    message = s.wait_for_message_box("Settings")
    check(message == f"{settings} is not used: it is not a regular file; it is kept as {aside}.",
          f'"Settings" says {message!r}')
    s.close_message_box("Settings", "settings-fifo")
    s.quit_with_escape(window)
    check(os.path.exists(aside) and stat.S_ISFIFO(os.lstat(aside).st_mode), "the FIFO was not set aside as it was")
    check(os.path.isfile(settings), "no settings were written at quit")


if __name__ == "__main__":
    harness.main("special-files", body)
