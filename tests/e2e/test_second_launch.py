#!/usr/bin/env python3
"""A second launch while the program runs brings the running window to the front (here out of
its minimised state) and ends by itself; it sets up nothing, reads and writes no settings, and
leaves one process of the program."""

import os

import harness
import settings_file
from harness import check


def body(s):
    window = s.launch()
    first_pid = s.app.pid

    run_env = s.env()
    harness.run(["xdotool", "windowminimize", str(window)], run_env)
    harness.wait_until("the window to be minimised", lambda: not s.info(window)["viewable"])
    s.screenshot("minimised")

    # The second launch gets a settings folder of its own, with a file in it that must stay as it is.
    second_root = s.path("second-settings")
    os.makedirs(os.path.dirname(s.settings_file(second_root)))
    settings_file.write_properties(s.settings_file(second_root), {"modes": '<modes current="Cubase"/>'})
    before = open(s.settings_file(second_root), "rb").read(), os.stat(s.settings_file(second_root)).st_mtime_ns
    second_report, second_log = s.path("second-dumps.json"), s.path("second-windows.jsonl")

    second = s.start_app(settings_root=second_root, TESK_SIM_REPORT=second_report, TESK_WINDOW_LOG=second_log)
    code = s.wait_for_exit(second, "the second launch")
    check(code == 0, f"the second launch ended with code {code}")

    harness.wait_until("the first window to come back", lambda: s.info(window)["viewable"])
    harness.wait_until("the first window to be active", lambda: s.active_window() == window)
    s.screenshot("brought-to-front")

    check(s.program_processes() == [first_pid], f"processes of the program: {s.program_processes()}")
    check(s.find_windows(harness.MAIN_TITLE) == [window], "expected the one main window")
    after = open(s.settings_file(second_root), "rb").read(), os.stat(s.settings_file(second_root)).st_mtime_ns
    check(after == before, "the second launch touched its settings file")
    check(not os.path.exists(second_report) and not os.path.exists(second_log),
          "the second launch set up the simulator")
    check("modes" not in settings_file.read_properties(s.settings_file()), "maps were saved before quitting")

    s.quit_with_escape(window)
    check(settings_file.map_modes(settings_file.read_modes(s.settings_file())) ==
          ["Nuendo", "Cubase", "Logic", "Samplitude"], "the first instance did not save its maps")


if __name__ == "__main__":
    harness.main("second-launch", body)
