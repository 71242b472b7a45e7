#!/usr/bin/env python3
"""Plugging in and unplugging the simulated controller while the program runs (SIGUSR2 plugs it
in, SIGUSR1 unplugs it). It starts unplugged: the connection line in the top strip says "no
controller" with a hollow dot. Plugged in, it is chosen within the watch's second, the dot turns
green and the model box follows it; unplugged, the dot is hollow again; back, it is the chosen
output again and "Send Data" reaches it. Screenshots of every state."""

import os
import signal

import harness
from editor_layout import MODEL_BOX
from harness import check
from screen_area import pixels
from test_send import send_and_expect_done

CONNECTION_LINE = (614, 16, 181, 22)  # between the product logo and the model box
WATCH_TIMEOUT = 10  # the watch looks every second


def green_pixels(rgb):
    """How many pixels of the area are the dot's green."""
    count = 0
    for i in range(0, len(rgb) - 2, 3):
        r, g, b = rgb[i], rgb[i + 1], rgb[i + 2]
        if g > 120 and g - r > 50 and g - b > 50:
            count += 1
    return count


def wait_for_dot(s, window, present, label):
    def shown():
        return (green_pixels(pixels(s, window, CONNECTION_LINE, "connection")) > 0) == present

    harness.wait_until(f"the connection line to show the controller {'present' if present else 'absent'}", shown,
                       timeout=WATCH_TIMEOUT)
    s.screenshot(label)
    return pixels(s, window, CONNECTION_LINE, "connection")


def body(s):
    window = s.launch(TESK_SIM_UNPLUGGED="1")
    s.activate(window)
    absent_at_start = wait_for_dot(s, window, False, "no-controller-at-start")
    model_at_start = pixels(s, window, MODEL_BOX, "model")

    os.kill(s.app.pid, signal.SIGUSR2)
    present = wait_for_dot(s, window, True, "controller-plugged-in")
    check(present != absent_at_start, "the connection line did not change")
    check(pixels(s, window, MODEL_BOX, "model") != model_at_start,
          "the model box did not follow the controller (Dravin 3Quib at start, Dravin 5Quib plugged in)")

    os.kill(s.app.pid, signal.SIGUSR1)
    unplugged = wait_for_dot(s, window, False, "controller-unplugged")
    check(unplugged not in (present, absent_at_start), "the line names the unplugged output, unlike both before")

    os.kill(s.app.pid, signal.SIGUSR2)
    back = wait_for_dot(s, window, True, "controller-back")
    # The dot's edge may differ by a few anti-aliased pixels with what was drawn before it.
    differing = sum(1 for a, b in zip(back, present) if a != b)
    check(differing < len(present) // 100, f"the controller back reads unlike when first plugged in ({differing} bytes)")

    s.activate(window)
    dump = send_and_expect_done(s, window, 0)
    check(dump["productId"] == 143, f"the dump went out for product {dump['productId']}, not the 5 Quib's 143")
    s.quit_with_escape(window)


if __name__ == "__main__":
    harness.main("plug", body)
