#!/usr/bin/env python3
"""A damaged or hostile settings file never keeps the program from starting: it starts with the
default maps, and at quit the file holds them, with the file as it was kept beside it."""

import os

import harness
import settings_file
from harness import check

# name -> the bytes of the settings file
HOSTILE_SETTINGS = {
    "modes-nested-200000-deep": None,  # written by settings_file below
    "not-compressed-data": settings_file.COMPRESSED + b"\x00garbage that is no zlib stream" * 100,
}
NESTED = '<modes current="Nuendo">' + "<map>" * 200000


def body(s):
    for name, content in HOSTILE_SETTINGS.items():
        root = s.path("settings-" + name)
        path = s.settings_file(root)
        os.makedirs(os.path.dirname(path))
        if content is None:
            settings_file.write_properties(path, {"modes": NESTED})
        else:
            with open(path, "wb") as f:
                f.write(content)

        with open(path, "rb") as f:
            original = f.read()

        window = s.launch(settings_root=root)
        s.screenshot("started-with-" + name)
        s.quit_with_escape(window)

        modes = settings_file.read_modes(path)
        check(settings_file.map_modes(modes) == ["Nuendo", "Cubase", "Logic", "Samplitude"]
              and modes.get("current") == "Nuendo", f"{name}: settings after the run: {settings_file.map_modes(modes)}")
        kept = [f for f in os.listdir(os.path.dirname(path)) if f != os.path.basename(path)]
        check(len(kept) == 1 and open(os.path.join(os.path.dirname(path), kept[0]), "rb").read() == original,
              f"{name}: the file as it was is not kept beside it (found {kept})")


if __name__ == "__main__":
    harness.main("hostile-settings", body)
