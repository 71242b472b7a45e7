#!/usr/bin/env python3
"""The real program run as an ordinary user (nobody, through setpriv) keeps its settings under
$XDG_CONFIG_HOME, by default ~/.config, in VorlaAudio/Mirn/Mirn.conf: nothing lands in the top of
the home folder. A file left where earlier releases kept it (~/VorlaAudio/Mirn/Mirn.conf) is read
at the first start, moved to the new place, and its empty folders go; where the new place cannot
be made, it is used where it is, and a "Settings" box says so."""

import os
import shutil
import sys
import tempfile

import harness
from harness import check
from settings_file import control, read_modes, read_properties, write_properties

NOBODY = 65534
RELATIVE = os.path.join("VorlaAudio", "Mirn", "Mirn.conf")

# Settings of an earlier release: Reaper current, with a keyboard on channel 7 that no default has.
# Laid out on several lines: the program writes the value back on one, which shows that it read it.
OLD_MODES = ('<modes current="Reaper" pid="144">\n <map mode="Reaper" name="Reaper (MCP)">\n  <controls>\n'
             '   <control id="1" kind="piano" type="note" chan="7" value="0" octave="8"/>\n'
             + "".join(f'   <control id="{i}"/>\n' for i in range(2, 8)) + "  </controls>\n </map>\n</modes>")


def run_as_nobody(s, home, told=False, **variables):
    """Starts the program as nobody with that home folder, waits for its window and quits it; when
    `told`, after closing the "Settings" box that tells what kept the settings from their place (the
    real program logs no windows: its text is in the screenshot)."""
    env = s.env(HOME=home, XDG_CONFIG_HOME=None, XDG_CACHE_HOME=None)
    for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME"):
        env.pop(name, None)
    env.update(variables)
    s.app = s.spawn(["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", s.program], "app", env=env)
    window = s.wait_for_main_window()
    if told:
        s.close_message_box("Settings", "settings-told")
    s.quit_with_escape(window)


def fresh_home(root, name):
    home = os.path.join(root, name)
    os.makedirs(home)
    os.chown(home, NOBODY, NOBODY)
    return home


def write_old_settings(home, old):
    os.makedirs(os.path.dirname(old))
    write_properties(old, {"modes": OLD_MODES})
    for folder, _, files in os.walk(home):
        for name in [folder] + [os.path.join(folder, f) for f in files]:
            os.chown(name, NOBODY, NOBODY)


def body(s):
    root = tempfile.mkdtemp(prefix="tesk-settings-place-")
    os.chmod(root, 0o755)
    try:
        # A first start: the file goes under ~/.config and nothing into the top of the home folder.
        home = fresh_home(root, "first")
        run_as_nobody(s, home)
        check(os.path.isfile(os.path.join(home, ".config", RELATIVE)), f"no settings in ~/.config: {os.listdir(home)}")
        check("VorlaAudio" not in os.listdir(home), f"the home folder holds {os.listdir(home)}")

        # $XDG_CONFIG_HOME names the folder.
        home = fresh_home(root, "xdg")
        config = os.path.join(home, "elsewhere")
        run_as_nobody(s, home, XDG_CONFIG_HOME=config)
        check(os.path.isfile(os.path.join(config, RELATIVE)), f"no settings in $XDG_CONFIG_HOME: {os.listdir(home)}")

        # A file at the old place is read, and moved: the run saves what it read at the new place.
        home = fresh_home(root, "old")
        old = os.path.join(home, RELATIVE)
        write_old_settings(home, old)
        run_as_nobody(s, home)
        new = os.path.join(home, ".config", RELATIVE)
        check(not os.path.exists(os.path.join(home, "VorlaAudio")), "the old place is still there")
        check(read_properties(new)["modes"] != OLD_MODES, "the program did not read the moved file")
        modes = read_modes(new)
        check(modes.get("current") == "Reaper" and modes.get("pid") == "144", f"modes: {modes.attrib}")
        check(control(modes, "Reaper", 1)["chan"] == "7", f"keyboard: {control(modes, 'Reaper', 1)}")

        # Once moved, it stays: the next start reads the new place and brings nothing back.
        run_as_nobody(s, home)
        check(not os.path.exists(os.path.join(home, "VorlaAudio")), "the old place came back")
        check(read_modes(new).get("current") == "Reaper", "the settings were lost on the second start")

        # Where the new place cannot be made (a file stands where ~/.config belongs), the file is
        # used at the old place, and nothing is lost.
        home = fresh_home(root, "blocked")
        old = os.path.join(home, RELATIVE)
        write_old_settings(home, old)
        with open(os.path.join(home, ".config"), "w", encoding="utf-8") as f:
            f.write("not a folder\n")
        run_as_nobody(s, home, told=True)
        check(os.path.isfile(os.path.join(home, ".config")), "the file in the way was changed")
        check(read_properties(old)["modes"] != OLD_MODES, "the program did not use the file at the old place")
        check(read_modes(old).get("current") == "Reaper", "the settings at the old place were lost")
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    if os.geteuid() != 0:
        print("settings-place: SKIPPED: needs root, to run the program as another user")
        sys.exit(harness.SKIPPED)
    harness.main("settings-place", body)
