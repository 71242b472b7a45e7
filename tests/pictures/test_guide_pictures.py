#!/usr/bin/env python3
"""The user guide's pictures: every picture the guide (and the README) names is committed in
docs/pictures, and a fresh render from the simulator build matches each committed one within a
small tolerance, so the guide cannot drift from the program. A picture that differs is kept beside
the committed one in the test's screenshot folder."""

import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

import harness  # noqa: E402
from guide_pictures import difference, guide_pictures, render_all  # noqa: E402
from harness import check  # noqa: E402

DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs")
PICTURES = os.path.join(DOCS, "pictures")


def named_pictures():
    names = guide_pictures(os.path.join(DOCS, "user-guide.md"))
    readme = os.path.join(DOCS, "..", "README.md")
    names += [n for n in guide_pictures(readme) if n not in names]
    return names


def body(s):
    names = named_pictures()
    check(names, "the guide names no pictures")
    missing = [n for n in names if not os.path.isfile(os.path.join(PICTURES, n))]
    check(not missing, f"the guide names pictures that are not in docs/pictures: {', '.join(missing)} "
                       "(bash scripts/render-guide-pictures.sh renders them)")

    fresh = s.path("fresh")
    rendered = render_all(s, fresh)
    unrendered = [n for n in names if n not in rendered]
    check(not unrendered, f"the render script makes no picture {', '.join(unrendered)}")

    drifted = []
    for name in names:
        differs = difference(os.path.join(PICTURES, name), os.path.join(fresh, name))
        if differs:
            shutil.copy(os.path.join(fresh, name), os.path.join(s.shots, name))
            drifted.append(f"{name}: {differs}")
    check(not drifted, "pictures no longer match the program (fresh renders in "
                       f"{s.shots}; bash scripts/render-guide-pictures.sh renders them again): " + "; ".join(drifted))


if __name__ == "__main__":
    harness.main("pictures.guide", body)
