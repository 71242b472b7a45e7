"""Installs the build into a temporary root (DESTDIR) and checks what lands under the prefix."""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile

PACKAGE = "dravin-quib-tesk"


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", f"{path} is not a PNG"
    return struct.unpack(">II", head[16:24])


def desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, sep, value = line.strip().partition("=")
            if sep:
                entry[key] = value
    return entry


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    args.build_dir = os.path.abspath(args.build_dir)

    root = tempfile.mkdtemp(prefix="tesk-install-")
    try:
        subprocess.run(["cmake", "--install", args.build_dir, "--prefix", "/usr"],
                       env=dict(os.environ, DESTDIR=root), check=True, stdout=subprocess.DEVNULL, timeout=300)
        usr = os.path.join(root, "usr")

        for program in ("bin/" + PACKAGE, "bin/tesk"):
            path = os.path.join(usr, program)
            assert os.access(path, os.X_OK), f"{program} is not installed as a program"

        version = subprocess.run([os.path.join(usr, "bin/tesk"), "--version"], capture_output=True, text=True,
                                 timeout=60)
        assert version.returncode == 0, version.stderr
        assert version.stdout == f"tesk (Dravin Quib Tesk) {args.version}\n", version.stdout

        desktop = os.path.join(usr, "share/applications", PACKAGE + ".desktop")
        check = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True, timeout=60)
        assert check.returncode == 0 and check.stdout == "", check.stdout + check.stderr
        entry = desktop_entry(desktop)
        assert entry["Exec"] == PACKAGE + " %f", entry
        assert entry["MimeType"] == "application/x-dravin-quib-tesk;", entry
        assert entry["Icon"] == PACKAGE, entry

        icon = os.path.join(usr, "share/icons/hicolor/256x256/apps", PACKAGE + ".png")
        assert png_size(icon) == (256, 256), png_size(icon)

        copyright_file = os.path.join(usr, "share/doc", PACKAGE, "copyright")
        with open(copyright_file, encoding="utf-8") as f:
            assert "GPL-3" in f.read()
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print("installed files are complete")
    return 0


if __name__ == "__main__":
    sys.exit(main())
