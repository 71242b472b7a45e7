#!/usr/bin/env python3
"""Renders the pictures of the user guide from the simulator build, on a private X server through
the on-screen harness, and compares pictures.

Every picture comes from a fresh settings folder, a 1280 x 800 screen, the same fonts and the same
simulated controller, with the pointer parked where it highlights nothing, so a render is the same
run to run. Run it through scripts/render-guide-pictures.sh; tests/pictures/test_guide_pictures.py
renders them again and compares them with the committed ones."""

import argparse
import json
import os
import re
import stat
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import harness  # noqa: E402
import play_pipe  # noqa: E402
import wizard_steps as w  # noqa: E402
from editor_layout import MOD_WHEEL, OCTAVE_BOX  # noqa: E402
from harness import LIST_TITLE, check, run, wait_until, wait_until_stable  # noqa: E402
from screen_area import PARKING, park_mouse, pixels  # noqa: E402
from test_wizard_rescue import ALREADY_IN_UPGRADE_MODE, open_offline, stop_during_write  # noqa: E402

CONNECTION_LINE = (614, 16, 181, 22)  # between the product logo and the model box
PANEL_AND_LINE = (0, 45, 979, 335)  # the device panel and the heard line under it
HEARD = "CC 1 Modulation(GM), channel 1, value 100"  # what the line reads after "mod 100"

# A picture may differ from the committed one in this share of its pixels, each by more than
# FUZZ: room for a font's hinting, not for a moved or changed control.
FUZZ = "8%"
MAX_DIFFERENT_SHARE = 0.002


def guide_pictures(guide):
    """The names of the pictures (pictures/NAME.png) a Markdown file shows, in order."""
    with open(guide, encoding="utf-8") as f:
        return list(dict.fromkeys(re.findall(r"\]\((?:docs/)?pictures/([A-Za-z0-9_-]+\.png)\)", f.read())))


def frame_bounds(s, window):
    """The window with its title bar and borders, in screen coordinates."""
    info = s.info(window)
    extents = run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"], s.env(), check_rc=False)
    found = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", extents)
    left, right, top, bottom = (int(v) for v in found.groups()) if found else (0, 0, 0, 0)
    return (info["x"] - left, info["y"] - top, info["width"] + left + right, info["height"] + top + bottom)


def save_area(s, target, bounds):
    """Saves an area of the screen (x, y, width, height) as a PNG without time stamps."""
    shot = s.path("screen.png")
    run(["import", "-window", "root", shot], s.env())
    x, y, w, h = bounds
    subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-strip",
                    "-define", "png:exclude-chunks=date,time", target], check=True, timeout=30)


def in_window(s, window, bounds):
    info = s.info(window)
    x, y, w, h = bounds
    return (info["x"] + x, info["y"] + y, w, h)


def union(a, b):
    x, y = min(a[0], b[0]), min(a[1], b[1])
    return (x, y, max(a[0] + a[2], b[0] + b[2]) - x, max(a[1] + a[3], b[1] + b[3]) - y)


def wait_until_still(s, window, bounds, label, spot=PARKING):
    """Waits until an area shows the same pixels for a second (a repaint has landed), with the
    pointer at `spot` in the window."""
    last = [None]

    def same():
        now = pixels(s, window, bounds, label, spot)
        same_as_last = now == last[0]
        last[0] = now
        return same_as_last

    wait_until_stable(f"the {label} to settle", same, hold=1.0)


def dot_shown(s, window):
    rgb = pixels(s, window, CONNECTION_LINE, "connection")
    return any(g > 120 and g - r > 50 and g - b > 50 for r, g, b in zip(rgb[0::3], rgb[1::3], rgb[2::3]))


def editor_line(s):
    """The heard line as the editor last logged it (TESK_EDITOR_LOG)."""
    try:
        with open(s.path("editor.jsonl"), encoding="utf-8") as f:
            lines = [line for line in f if line.strip()]
    except FileNotFoundError:
        return ""
    return json.loads(lines[-1]).get("line", "") if lines else ""


def render_editor(s, out):
    """The main window, a box open, the heard line and the connection line with a controller there
    and unplugged."""
    pipe = s.path("play.pipe")
    window = s.launch(TESK_SIM_PLAY=pipe, TESK_EDITOR_LOG=s.path("editor.jsonl"))
    s.activate(window)
    park_mouse(s, window)
    wait_until("the connection line's green dot", lambda: dot_shown(s, window))
    wait_until_still(s, window, (0, 0, 979, 473), "main-window")
    save_area(s, out("main-window.png"), frame_bounds(s, window))
    save_area(s, out("connection-connected.png"), in_window(s, window, CONNECTION_LINE))

    wait_until("the play pipe", lambda: os.path.exists(pipe) and stat.S_ISFIFO(os.stat(pipe).st_mode))
    s.click_centre(window, MOD_WHEEL)
    park_mouse(s, window)
    play_pipe.play(pipe, "mod 100")
    wait_until("the heard line", lambda: HEARD in editor_line(s))
    wait_until_still(s, window, PANEL_AND_LINE, "heard-line")
    save_area(s, out("heard-line.png"), in_window(s, window, PANEL_AND_LINE))

    listing = s.open_list_to_stay(window, OCTAVE_BOX)
    # The pointer rests on the box's current item (the second row), which JUCE then highlights
    # whatever else the list has seen of the pointer.
    size = s.info(listing)
    wait_until_still(s, listing, (0, 0, size["width"], size["height"]), "list", spot=(100, 30))
    save_area(s, out("box-open.png"), union(frame_bounds(s, window), frame_bounds(s, listing)))
    s.key("Escape")
    s.wait_until_gone(LIST_TITLE)

    os.kill(s.app.pid, harness.signal.SIGUSR1)
    wait_until("the connection line without its green dot", lambda: not dot_shown(s, window))
    wait_until_still(s, window, CONNECTION_LINE, "connection")
    save_area(s, out("connection-unplugged.png"), in_window(s, window, CONNECTION_LINE))
    s.quit_with_escape(window)


def render_no_controller(s, out):
    """The connection line with no output chosen."""
    window = s.launch(settings_root=s.path("settings-none"), no_device=True)
    s.activate(window)
    park_mouse(s, window)
    wait_until_still(s, window, (0, 0, 979, 473), "main-window")
    check(not dot_shown(s, window), "the connection line shows a controller where none is attached")
    save_area(s, out("connection-none.png"), in_window(s, window, CONNECTION_LINE))
    s.quit_with_escape(window)


def wait_until_over(s, box, wizard):
    """Waits until a message box has taken its place over the wizard: the window manager maps it
    first where it likes and JUCE then centres it on the wizard."""
    def centred():
        b, w = s.info(box), s.info(wizard)
        cx, cy = b["x"] + b["width"] // 2, b["y"] + b["height"] // 2
        return w["x"] <= cx <= w["x"] + w["width"] and w["y"] <= cy <= w["y"] + w["height"]

    wait_until_stable("the box over the wizard", centred)


def wizard_still(s, wizard):
    w.park_mouse(s)
    info = s.info(wizard)
    wait_until_still(s, wizard, (0, 0, info["width"], info["height"]), "wizard")


def save_box_over_wizard(s, box, wizard, target):
    """Saves a message box and the wizard under it, once the box has its place and both are still."""
    wait_until_over(s, box, wizard)
    wizard_still(s, wizard)
    save_area(s, target, union(frame_bounds(s, wizard), frame_bounds(s, box)))


def render_wizard(s, out):
    """The wizard after each of its five steps, the upgrade from the demo image; then an upgrade
    stopped during the write, which leaves the controller in firmware upgrade mode, and the box
    "Connect" shows for it."""
    demo_image = os.path.abspath(os.path.join(s.work, "..", "..", "demo-firmware", "dravin_5_quib_1.2.bin"))
    check(os.path.isfile(demo_image), f"no demo image at {demo_image}")
    window = s.launch(settings_root=s.path("settings-wizard"))
    s.activate(window)
    wizard = open_offline(s, window)
    initial = w.first_button_pixels(s, wizard)

    def after_step(step, next_enabled):
        if next_enabled:
            wait_until(f"step {next_enabled} enabled", lambda: w.button_pixels(s, wizard)[next_enabled - 1] !=
                       initial[next_enabled - 1])
        wizard_still(s, wizard)
        save_area(s, out(f"wizard-step-{step}.png"), frame_bounds(s, wizard))

    w.pick_first_port(s, wizard, 1)
    w.wait_for_title(s, wizard, "Firmware Upgrade: Dravin 5 Quib")
    after_step(1, 2)
    s.click_centre(wizard, w.step_button(2))
    after_step(2, 3)
    w.activate(s, wizard)
    after_step(3, 4)
    s.click_to_open(wizard, w.step_button(4), w.FILE_CHOOSER)
    s.choose_file(w.FILE_CHOOSER, demo_image)
    after_step(4, 5)
    logged = w.upgrade(s, wizard, initial)
    s.wait_for_message_box("Firmware Upgrade Success", since=logged, timeout=w.UPLOAD_S)
    box = s.wait_for_window("Firmware Upgrade Success")
    save_box_over_wizard(s, box, wizard, out("wizard-step-5.png"))
    w.confirm(s, box, "Firmware Upgrade Success")
    w.close_wizard(s, wizard)

    s.activate(window)
    stop_during_write(s, window)
    wait_until("the controller in upgrade mode", lambda: w.upgrade_report(s).get("mode") == "upgrade")
    s.activate(window)
    wizard = open_offline(s, window)
    logged = len(s.windows_logged())
    w.pick_first_port(s, wizard, 1)
    message = s.wait_for_message_box("Firmware Upgrade", since=logged)
    check(message == ALREADY_IN_UPGRADE_MODE, f'the box says "{message}"')
    box = [b for b in s.find_windows("Firmware Upgrade") if b != wizard][0]
    save_box_over_wizard(s, box, wizard, out("rescue-box.png"))
    w.confirm(s, box, "Firmware Upgrade")
    w.close_wizard(s, wizard)
    s.quit_with_escape(window)


def render_all(s, folder):
    """Renders every picture into `folder`; returns their names."""
    os.makedirs(folder, exist_ok=True)
    made = []

    def out(name):
        made.append(name)
        return os.path.join(folder, name)

    render_editor(s, out)
    render_no_controller(s, out)
    render_wizard(s, out)
    return made


def difference(committed, fresh):
    """None when the two pictures match within the tolerance; else what differs."""
    size = [run(["identify", "-format", "%wx%h", p], {"PATH": os.environ["PATH"]}) for p in (committed, fresh)]
    if size[0] != size[1]:
        return f"the size changed from {size[0]} to {size[1]}"
    done = subprocess.run(["compare", "-metric", "AE", "-fuzz", FUZZ, committed, fresh, "null:"],
                          capture_output=True, text=True, timeout=60)
    different = float(done.stderr.split()[0])
    w, h = (int(v) for v in size[0].split("x"))
    share = different / (w * h)
    return None if share <= MAX_DIFFERENT_SHARE else f"{different:.0f} pixels ({share:.2%}) differ by more than {FUZZ}"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the simulator build of the program")
    parser.add_argument("--build-dir", required=True, help="the work files go below here")
    parser.add_argument("--out", required=True, help="the folder the pictures are written to")
    args = parser.parse_args()
    s = harness.Session("guide-pictures", args.program, args.build_dir)
    try:
        s.start_display()
        for name in render_all(s, os.path.abspath(args.out)):
            print(os.path.join(args.out, name))
    finally:
        s.stop_all()


if __name__ == "__main__":
    main()
