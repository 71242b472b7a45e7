#!/usr/bin/env python3
"""Keys after a click on the editor's own surface change nothing. Clicks on the strip at the top,
the product logo, an attribute caption and a panel caption, each followed by Down, Up, Page Down
and Return, leave the mode, the device record and the saved settings as a run without them left
them, and open no list."""

import harness
import settings_file
from editor_layout import PRODUCT_LOGO, SEND_DATA, SUSTAIN_CAPTION, TOP_STRIP, TYPE_CAPTION
from harness import check

SURFACES = {"top strip": TOP_STRIP, "product logo": PRODUCT_LOGO, "attribute caption": TYPE_CAPTION,
            "panel caption": SUSTAIN_CAPTION}


def send(s, window, dumps_before):
    logged = len(s.windows_logged())
    s.click_to_open(window, SEND_DATA, "Send Mapping")
    dump = s.wait_for_dumps(dumps_before + 1)[-1]
    check(s.wait_for_message_box("Send Mapping", since=logged) == "Done!", "the send failed")
    s.close_message_box("Send Mapping")
    s.activate(window)
    return dump


def body(s):
    # A run without the keys gives the settings to compare with.
    window = s.launch()
    s.quit_with_escape(window)
    untouched = settings_file.read_properties(s.settings_file())["modes"]

    window = s.launch()
    s.activate(window)
    before = send(s, window, 0)
    for name, surface in SURFACES.items():
        s.click_centre(window, surface)
        s.key("Down", "Up", "Page_Down", "Return")
        s.screenshot("keys-after-a-click-on-the-" + name.replace(" ", "-"))
        check(not s.find_windows("menu"), f"a list opened after a click on the {name}")

    after = send(s, window, 1)
    for field in ("modeIndex", "productId", "piano", "suExPiMo", "ud"):
        check(after[field] == before[field], f"{field} changed from {before[field]} to {after[field]}")

    check(not any(e["title"] == "About Dravin Quib Tesk" for e in s.windows_logged()), "the about box opened")

    s.quit_with_escape(window)
    saved = settings_file.read_properties(s.settings_file())["modes"]
    check(saved == untouched, f"the saved settings changed:\n{untouched}\n->\n{saved}")


if __name__ == "__main__":
    harness.main("focus", body)
