#!/usr/bin/env python3
"""Mapping files opened from the desktop: `xdg-open studio-b.tesk` starts the program with that map
current, through the file type and a desktop entry of a private data folder that starts the
simulator build as the package's entry starts the program; with the program running, a second
`xdg-open other.tesk` loads the other map into the same window and brings it to the front, and
Ctrl+Z brings the first map back. A file that is no mapping file, named to the running program,
gets a "Load Mapping" box and changes nothing; a start with a file that cannot be opened shows that
box once the window is there."""

import ctypes
import os
import shutil
import signal
import subprocess

import harness
from editor_layout import KEYBOARD
from harness import check
from test_files import send

PACKAGING = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging")
MAPPING_TYPE = "application/x-dravin-quib-tesk"

# Two maps of modes other than the first start's Nuendo, each with the keyboard on its own channel:
# mode, name, channel, and the mode index that the dump carries (the mode id + 1).
MAPS = {
    "studio-b.tesk": ("Logic", "Logic Pro (MCP)", 5, 3),
    "other.tesk": ("Reaper", "Reaper (MCP)", 9, 8),
}


def mapping(mode, name, channel):
    """A map whose controls other than the keyboard take their factory values."""
    others = "".join(f'    <control id="{i}" kind="{"pedal-and-wheel" if i < 6 else "jog-wheel"}"/>\n'
                     for i in range(2, 8))
    return (f'<?xml version="1.0" encoding="UTF-8"?>\n\n<map mode="{mode}" name="{name}">\n  <controls>\n'
            f'    <control id="1" kind="piano" type="note" chan="{channel}" value="0" octave="8"/>\n'
            f"{others}  </controls>\n</map>\n")


class Orphan:
    """A program that xdg-open started and left behind: this process is made the subreaper of its
    descendants, so the program comes back to it when its launcher ends, and can be waited for."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None

    def poll(self):
        if self.returncode is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid == self.pid:
                self.returncode = os.waitstatus_to_exitcode(status)
        return self.returncode

    def wait(self, timeout):
        harness.wait_until(f"process {self.pid} to end", lambda: self.poll() is not None, timeout=timeout)
        return self.returncode

    def end(self):
        """Ends the program if it still runs (the harness ends only what it started itself)."""
        if self.poll() is None:
            os.kill(self.pid, signal.SIGTERM)
            try:
                self.wait(timeout=5)
            except harness.TestFailure:
                os.kill(self.pid, signal.SIGKILL)
                self.wait(timeout=5)


def desktop_folders(s):
    """A data folder with the package's file type and a desktop entry for the simulator build."""
    data = s.path("xdg-data")
    os.makedirs(os.path.join(data, "mime", "packages"))
    os.makedirs(os.path.join(data, "applications"))
    shutil.copy(os.path.join(PACKAGING, "dravin-quib-tesk-mime.xml"),
                os.path.join(data, "mime", "packages", "dravin-quib-tesk.xml"))
    with open(os.path.join(PACKAGING, "dravin-quib-tesk.desktop"), encoding="utf-8") as f:
        entry = f.read().replace("Exec=dravin-quib-tesk %f", f"Exec={s.program} %f")
    check(f"Exec={s.program} %f" in entry, "the desktop entry does not start the program with %f")
    with open(os.path.join(data, "applications", "dravin-quib-tesk.desktop"), "w", encoding="utf-8") as f:
        f.write(entry)
    harness.run(["update-mime-database", os.path.join(data, "mime")], s.env())
    harness.run(["update-desktop-database", os.path.join(data, "applications")], s.env())
    return data


def refused_at_start(s):
    """A start with a file that cannot be opened shows the window, then the "Load Mapping" box over it,
    naming the file by its whole path from the folder the program was started in."""
    variables = {"TESK_SETTINGS_ROOT": s.path("refused-settings"), "TESK_WINDOW_LOG": s.window_log_file}
    s.app = s.spawn([s.program, "missing.tesk"], "refused-start", env=s.env(**variables))
    window = s.wait_for_main_window()
    message = s.wait_for_message_box("Load Mapping")
    check(message == s.path("missing.tesk") + "\ncannot be opened (No such file or directory).",
          f'"Load Mapping" says {message!r}')
    # Each is logged once it is painted, which can come in either order on a busy machine; the
    # window manager's stacking shows the box over the window.
    logged = sorted((w["kind"], w["title"]) for w in s.windows_logged())
    check(logged == [("messageBox", "Load Mapping"), ("window", harness.MAIN_TITLE)], f"windows shown: {logged}")
    box = s.wait_for_window("Load Mapping")
    stacking = s.stacking()
    check(window in stacking and box in stacking and stacking.index(box) > stacking.index(window),
          f"the box is not over the window: {stacking}, window {window}, box {box}")
    s.close_message_box("Load Mapping", "missing-file-at-start")
    s.quit_with_escape(window)
    os.remove(s.window_log_file)


def body(s):
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_CHILD_SUBREAPER = 36
    check(libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) == 0, "cannot become the subreaper")

    for name, (mode, title, channel, _) in MAPS.items():
        with open(s.path(name), "w", encoding="utf-8") as f:
            f.write(mapping(mode, title, channel))
    os.makedirs(s.path("elsewhere"))
    with open(s.path("elsewhere", "notes.txt"), "w", encoding="utf-8") as f:
        f.write("not a map\n")

    refused_at_start(s)

    data = desktop_folders(s)
    desktop_env = {"XDG_DATA_HOME": data, "XDG_DATA_DIRS": "/usr/share", "XDG_CURRENT_DESKTOP": "GNOME",
                   "TESK_SETTINGS_ROOT": s.settings_root, "TESK_SIM_REPORT": s.report_file,
                   "TESK_WINDOW_LOG": s.window_log_file}
    env = s.env(**desktop_env)
    check(harness.run(["xdg-mime", "query", "filetype", s.path("studio-b.tesk")], env).strip() == MAPPING_TYPE,
          "the private data folder does not give .tesk files their type")

    def xdg_open(name):
        opener = s.spawn(["xdg-open", name], "xdg-open", env=env)
        code = s.wait_for_exit(opener, f"xdg-open {name}", timeout=harness.PATIENCE_S)
        check(code == 0, f"xdg-open {name} ended with {code}")

    # The first open starts the program, with studio-b's map current.
    xdg_open("studio-b.tesk")
    pids = harness.wait_until("the program started by xdg-open", lambda: s.program_processes())
    check(len(pids) == 1, f"{len(pids)} programs started")
    s.app = Orphan(pids[0])
    try:
        opened_and_undone(s, xdg_open, pids, env)
    finally:
        s.app.end()


def opened_and_undone(s, xdg_open, pids, env):
    window = s.wait_for_main_window()
    s.screenshot("opened-studio-b")

    def sent():
        dump = send(s, window)
        return dump["modeIndex"], int(dump["piano"].split()[0], 16) & 0x0F

    def expect(name, what):
        mode, _, channel, index = MAPS[name]
        check(sent() == (index, channel - 1), f"{what}: the dump is not {mode}'s with channel {channel}")

    expect("studio-b.tesk", "after the first open")

    # A second open goes to the same window, which comes to the front.
    harness.run(["xdotool", "windowminimize", str(window)], s.env())
    harness.wait_until("the window to be minimised", lambda: not s.info(window)["viewable"])
    xdg_open("other.tesk")
    harness.wait_until("the window back on screen", lambda: s.info(window)["viewable"])
    check(s.program_processes() == pids, "a second program is running")
    expect("other.tesk", "after the second open")
    s.screenshot("opened-other")

    # The load was one step: Ctrl+Z gives studio-b's map back.
    s.activate(window)
    s.click_centre(window, KEYBOARD)
    s.key("ctrl+z")
    expect("studio-b.tesk", "after Ctrl+Z")
    s.screenshot("after-ctrl-z")

    # A file of another type, named to the program itself from another folder, gets a box that
    # names it by its whole path, and changes nothing.
    logged = len(s.windows_logged())
    launch = subprocess.run([s.program, "notes.txt"], cwd=s.path("elsewhere"), env=env, capture_output=True,
                            timeout=harness.PATIENCE_S)
    check(launch.returncode == 0, f"the second launch ended with {launch.returncode}")
    message = s.wait_for_message_box("Load Mapping", since=logged)
    check(message == s.path("elsewhere", "notes.txt") + '\nis not a mapping file: mapping files end in ".tesk".',
          f'"Load Mapping" says {message!r}')
    s.close_message_box("Load Mapping", "not-a-mapping-file")
    expect("studio-b.tesk", "after the file that is no mapping")

    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("open-from-desktop", body)
