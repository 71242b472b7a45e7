#!/usr/bin/env python3
"""Playing the simulated controller while the editor listens (its play pipe, TESK_SIM_PLAY; what
the editor shows of it, TESK_EDITOR_LOG). The mod wheel is set to CC 74 in the editor; played
before "Send Data", the line says that no control of the shown map sends the wheel's CC 1 and
that the controller may still hold an earlier map, and the keyboard stays selected. After "Send
Data" the same play selects the mod wheel, without taking the keyboard focus, and the line reads
its controller, channel and value. The input is closed while another window (the about box) is
active and open again after it. A stream of 2,000 messages in 2 s ends showing its last value.
Screenshots of every state."""

import json
import os
import stat
import sys

import harness
from editor_layout import KEYBOARD, MAKER_LOGO, MOD_WHEEL, OCTAVE_BOX
from harness import check
from screen_area import pixels
from test_send import send_and_expect_done

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

import play_pipe  # noqa: E402

ABOUT_TITLE = "About Dravin Quib Tesk"
VALUE_BOX = OCTAVE_BOX  # the value box offers the controller numbers for the mod wheel
LINE = (34, 338, 911, 38)  # under the frame behind the panel, above the captions of the boxes
NOT_SENT = ("CC 1 Modulation(GM), channel 1, value 100. No control of the shown map sends this: the controller "
            "may still hold an earlier map, which \"Send Data\" brings up to date.")
HEARD = "Modulation wheel: CC 74 Sound Brightness, channel 1, value 100"


def editor_states(s):
    try:
        with open(s.path("editor.jsonl"), encoding="utf-8") as f:
            return [json.loads(line) for line in f if line.strip()]
    except FileNotFoundError:
        return []


def editor_now(s):
    states = editor_states(s)
    return states[-1] if states else {}


def wait_for_editor(s, what, probe, timeout=harness.PATIENCE_S):
    return harness.wait_until(what, lambda: probe(editor_now(s)) and editor_now(s), timeout=timeout)


def play(s, line):
    play_pipe.play(s.path("play.pipe"), line)


def play_until_selected(s, wanted):
    """Plays the mod wheel until the editor selects `wanted`: within a moment of the user's own
    click the editor only updates its line, so the first plays may come too early."""
    s.repeat_until(f"the editor to select {wanted}", lambda: play(s, "mod 100"),
                   lambda: editor_now(s).get("selected") == wanted, attempts=20, timeout=1)


def body(s):
    window = s.launch(TESK_SIM_PLAY=s.path("play.pipe"), TESK_EDITOR_LOG=s.path("editor.jsonl"))
    harness.wait_until("the play pipe", lambda: os.path.exists(s.path("play.pipe")) and
                       stat.S_ISFIFO(os.stat(s.path("play.pipe")).st_mode))
    s.activate(window)
    wait_for_editor(s, "the editor to listen once its window is active", lambda e: e.get("listening"))

    s.click_centre(window, MOD_WHEEL)
    s.choose_in_box(window, VALUE_BOX, 73)  # "1) Modulation(GM)" -> "74) Sound Brightness"
    s.click_centre(window, KEYBOARD)
    wait_for_editor(s, "the keyboard selected", lambda e: e.get("selected") == "Keyboard")
    wheel_unselected = pixels(s, window, MOD_WHEEL, "wheel")

    play(s, "mod 100")
    before_send = wait_for_editor(s, "the line to say that no control sends CC 1", lambda e: e.get("line") == NOT_SENT)
    check(before_send["selected"] == "Keyboard", f"before Send Data the editor selected {before_send['selected']}")
    s.screenshot("played-before-send-data")

    dump = send_and_expect_done(s, window, 0)
    check(dump["suExPiMo"][3].startswith("0B B0 4A"), f"the mod wheel's record went out as {dump['suExPiMo'][3]}")
    s.activate(window)
    wait_for_editor(s, "the editor to listen again", lambda e: e.get("listening"))
    focus = editor_now(s).get("focus")

    play_until_selected(s, "Modulation wheel")
    heard = wait_for_editor(s, "the line to read the mod wheel", lambda e: e.get("line") == HEARD)
    check(heard["focus"] == focus, f"the keyboard focus moved from {focus!r} to {heard['focus']!r}")
    check(pixels(s, window, MOD_WHEEL, "wheel") != wheel_unselected, "the mod wheel does not look selected")
    s.screenshot("mod-wheel-played-and-selected")

    # Another active window closes the input; the editor's own window back opens it again.
    about = s.click_to_open(window, MAKER_LOGO, ABOUT_TITLE)
    wait_for_editor(s, "the input to close while the about box is active", lambda e: not e.get("listening"))
    s.screenshot("about-box-active-input-closed")

    def escape_in_about_box():
        s.activate(about)
        s.key("Escape")

    s.repeat_until(f'the window "{ABOUT_TITLE}" to close', escape_in_about_box,
                   lambda: not s.find_windows(ABOUT_TITLE))
    s.activate(window)
    wait_for_editor(s, "the input to open again", lambda e: e.get("listening"))

    play(s, "mod sweep 2000 2000")
    play(s, "mod 127")
    wait_for_editor(s, "the stream's last value", lambda e: e.get("line", "").endswith("value 127"), timeout=30)
    check(harness.holds_for(lambda: editor_now(s).get("line", "").endswith("value 127"), 0.5),
          "the line moved on after the last value")
    s.screenshot("stream-ends-with-its-last-value")
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("play", body)
