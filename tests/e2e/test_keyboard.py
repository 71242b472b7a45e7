#!/usr/bin/env python3
"""Everything by keyboard alone. Tab moves the focus from a freshly started editor through its
controls and comes back round; the cycle holds every button and the seven controls of the device
picture and the attribute boxes, and Shift+Tab goes back. A ring marks the focused control. Space
chooses the modulation wheel, Down in the channel box gives it channel 2, Space on "Send Data" sends
it (the simulated controller receives CC 1 on channel 2). Space on "Firmware Upgrade" and Return
in the hub warning open the wizard, where Tab and Space (and typing the file's path) run a whole
upgrade from a local file: the controller holds exactly the image. The names come from the
accessibility bus, which reports each focus change."""

import harness
import screen_area
import wizard_steps
from atspi_view import focus_after_key, frame_of, named, one, start_listener
from harness import EDITOR_SIZE, TestFailure, check

EDITOR_BUTTONS = ["Firmware Upgrade", "Connect", "Send Data", "Load File", "Save File"]
SEVEN_CONTROLS = ["Keyboard", "Sustain pedal input", "Expression pedal input", "Pitch wheel", "Modulation wheel",
                  "Knob, upper half", "Knob, lower half"]
ATTRIBUTE_BOXES = ["Control mode", "Message", "Channel", "Message type", "Sustain"]
MOD_WHEEL_RECORD = 3  # the modulation wheel's record in the map the controller receives
RING = bytes((0x1a, 0x6f, 0xdf))


def tab_cycle(s):
    """The names the focus takes as Tab is pressed until it is back where it began."""
    names = [focus_after_key(s, "Tab")]
    for _ in range(40):
        name = focus_after_key(s, "Tab")
        if name == names[0]:
            return names
        names.append(name)
    raise TestFailure(f"Tab never came back to {names[0]!r}: {names}")


def tab_to(s, name):
    """Tab until `name` has the focus (passed over while disabled)."""
    harness.wait_until(f"Tab to reach {name!r}", lambda: focus_after_key(s, "Tab") == name)


def press(s, name):
    tab_to(s, name)
    s.key("space")


def press_to_open(s, name, title):
    """Tab to `name` and Space, again while no window `title` shows (the wizard drops presses
    during its pauses, as it drops clicks)."""
    tab_to(s, name)
    s.repeat_until(f"the window {title!r}", lambda: s.key("space"), lambda: s.find_windows(title))


def pick_port_by_keyboard(s):
    """In the port picker, Tab to its "Select" and Space, which takes the port it offers first."""
    picker = s.wait_for_window(wizard_steps.DEVICE_PICKER)
    s.activate(picker)
    press(s, "Select")
    harness.wait_until("the port picker to close", lambda: not s.find_windows(wizard_steps.DEVICE_PICKER))


def ring_pixels(s, window, size, spot, label):
    """How many pixels of the window have the ring's colour, the pointer at a bare `spot`."""
    rgb = screen_area.pixels(s, window, (0, 0, *size), label, spot)
    s.screenshot(label)
    return sum(1 for i in range(0, len(rgb) - 2, 3) if rgb[i:i + 3] == RING)


def body(s):
    window = s.launch()
    s.wait_for_accessible_application()
    start_listener(s)
    s.activate(window)

    cycle = tab_cycle(s)
    print("editor, Tab by Tab:", cycle)
    for name in EDITOR_BUTTONS + SEVEN_CONTROLS + ATTRIBUTE_BOXES + ["Model"]:
        check(name in cycle, f"Tab never reaches {name!r}: {cycle}")
    check(ring_pixels(s, window, EDITOR_SIZE, screen_area.PARKING, "focus-ring") > 100, "no ring marks the focused control")
    back = focus_after_key(s, "shift+Tab")
    check(back == cycle[-1], f"Shift+Tab from {cycle[0]!r} went to {back!r}, not {cycle[-1]!r}")

    press(s, "Modulation wheel")
    harness.wait_until("Space to choose the modulation wheel",
                       lambda: "checked" in named(frame_of(s.atspi_tree()), "Modulation wheel")[0]["states"])

    tab_to(s, "Channel")
    s.key("Down")
    harness.wait_until("Down in the channel box to choose channel 2",
                       lambda: [c for c in one(s.atspi_tree(), "Channel", "combo box")["children"]
                                if c["name"] == "2" and "selected" in c["states"]])

    press(s, "Send Data")
    wheel = s.wait_for_dumps(1)[-1]["suExPiMo"][MOD_WHEEL_RECORD]
    check(wheel.startswith("0B B1 01"), f"the modulation wheel went out as {wheel}, not CC 1 on channel 2")
    box = s.wait_for_window("Send Mapping")
    wizard_steps.confirm(s, box, "Send Mapping")

    s.activate(window)
    press(s, "Firmware Upgrade")
    box = s.wait_for_window(wizard_steps.HUB_WARNING)
    wizard_steps.confirm(s, box, wizard_steps.HUB_WARNING)
    wizard = s.wait_for_window(wizard_steps.WIZARD, wizard_steps.WIZARD_SIZE)
    s.activate(wizard)
    s.key("m")
    wizard_steps.wait_for_title(s, wizard, "Firmware Upgrade [M]")
    initial_buttons = wizard_steps.first_button_pixels(s, wizard)
    cycle = tab_cycle(s)
    print("wizard, Tab by Tab:", cycle)
    check(cycle == ["Connect", "Update Device Name"], f"at its start Tab goes through the wizard's {cycle}")
    check(ring_pixels(s, wizard, wizard_steps.WIZARD_SIZE, (10, 480), "wizard-focus-ring") > 100,
          "no ring marks the wizard's focused button")

    image_path = s.path("dravin_5_quib_1.3.bin")
    wizard_steps.write_image(image_path, 3000)
    press_to_open(s, "Connect", wizard_steps.DEVICE_PICKER)
    pick_port_by_keyboard(s)
    wizard_steps.wait_for_title(s, wizard, "Firmware Upgrade: Dravin 5 Quib")
    press(s, "Erase")
    press_to_open(s, "Activate", wizard_steps.DEVICE_PICKER)
    pick_port_by_keyboard(s)
    press_to_open(s, "Load File", wizard_steps.FILE_CHOOSER)
    chooser = s.wait_for_window(wizard_steps.FILE_CHOOSER)
    s.activate(chooser)
    tab_to(s, "file:")
    s.type_text(image_path)
    s.key("Return", "Return")
    harness.wait_until("the chooser to close", lambda: chooser not in s.find_windows(wizard_steps.FILE_CHOOSER))
    logged = len(s.windows_logged())
    press(s, "Upgrade")
    wizard_steps.expect_success(s, wizard, initial_buttons, image_path, logged)


if __name__ == "__main__":
    harness.main("keyboard", body, accessibility=True)
