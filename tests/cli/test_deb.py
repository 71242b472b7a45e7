"""Builds the Debian package with CPack, checks its control data and contents with dpkg-deb, and
runs lintian, Debian's package checker, which must report no error and no warning. Then it sets the
package's files up as an installation does, without touching the system: the type and desktop
databases built as Debian's triggers build them, in a folder of its own that the desktop's tools
are pointed at, and checks that a .tesk file has the package's type and opens with its program."""

import argparse
import glob
import os
import shutil
import subprocess
import sys
import tempfile

PACKAGE = "dravin-quib-tesk"
METAINFO = "com.vorlaaudio.DravinQuibTesk.metainfo.xml"

# What the programs need at run time on Debian 12: the linked libraries, and the X11 libraries that
# JUCE opens itself.
NEEDED = ["libc6", "libstdc++6", "libasound2", "libcurl4", "libexpat1", "libfreetype6", "libpng16-16",
          "libx11-6", "libxext6", "libxcursor1", "libxinerama1", "libxrandr2", "libxrender1"]

CONTENTS = ["./usr/bin/" + PACKAGE, "./usr/bin/tesk", "./usr/share/applications/" + PACKAGE + ".desktop",
            "./usr/share/icons/hicolor/256x256/apps/" + PACKAGE + ".png",
            "./usr/share/doc/" + PACKAGE + "/copyright", "./usr/share/doc/" + PACKAGE + "/changelog.gz",
            "./usr/share/man/man1/" + PACKAGE + ".1.gz", "./usr/share/man/man1/tesk.1.gz",
            "./usr/share/mime/packages/" + PACKAGE + ".xml", "./usr/share/metainfo/" + METAINFO,
            "./usr/share/bash-completion/completions/tesk"]

MAPPING_TYPE = "application/x-dravin-quib-tesk"

# Versions that lack what the programs use, which Depends must keep out: libcurl before 7.85 has no
# CURLOPT_PROTOCOLS_STR.
LEAST_VERSIONS = [("libcurl4", "7.84.0-99")]


def satisfied_by(dependency, version):
    """Whether one Depends entry such as "libcurl4 (>= 7.85.0)" lets `version` in."""
    if "(" not in dependency:
        return True
    relation, wanted = dependency.split("(", 1)[1].rstrip(")").split()
    operator = {">=": "ge", ">>": "gt", "<=": "le", "<<": "lt", "=": "eq"}[relation]
    return subprocess.run(["dpkg", "--compare-versions", version, operator, wanted]).returncode == 0


def field(info, name):
    for line in info.splitlines():
        if line.startswith(f" {name}: "):
            return line.split(": ", 1)[1]
    raise AssertionError(f"no {name} in\n{info}")


def check_desktop_integration(unpacked, scratch, version):
    share = os.path.join(unpacked, "usr/share")
    # What the triggers of shared-mime-info and desktop-file-utils run when the package comes in.
    subprocess.run(["update-mime-database", os.path.join(share, "mime")], check=True, timeout=120)
    subprocess.run(["update-desktop-database", os.path.join(share, "applications")], check=True, timeout=120)

    home = os.path.join(scratch, "home")
    os.makedirs(home)
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": home, "XDG_DATA_DIRS": share,
           "XDG_DATA_HOME": os.path.join(home, "data"), "XDG_CONFIG_HOME": os.path.join(home, "config"),
           "XDG_CONFIG_DIRS": os.path.join(home, "config-dirs"), "XDG_CURRENT_DESKTOP": "GNOME"}
    mapping = os.path.join(scratch, "x.tesk")
    with open(mapping, "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n\n<map mode="Cubase" name="Cubase (MCP)">\n'
                "  <controls/>\n</map>\n")

    def query(*what):
        done = subprocess.run(["xdg-mime", "query", *what], env=env, cwd=scratch, capture_output=True,
                              text=True, timeout=60)
        assert done.returncode == 0, done.stderr
        return done.stdout.strip()

    assert query("filetype", "x.tesk") == MAPPING_TYPE, query("filetype", "x.tesk")
    assert query("default", MAPPING_TYPE) == PACKAGE + ".desktop", query("default", MAPPING_TYPE)

    desktop = subprocess.run(["desktop-file-validate", os.path.join(share, "applications", PACKAGE + ".desktop")],
                             capture_output=True, text=True, timeout=60)
    assert desktop.returncode == 0 and desktop.stdout == "", desktop.stdout + desktop.stderr

    metainfo = os.path.join(share, "metainfo", METAINFO)
    valid = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo], capture_output=True, text=True,
                           timeout=120)
    assert valid.returncode == 0, valid.stdout + valid.stderr
    with open(metainfo, encoding="utf-8") as f:
        text = f.read()
    assert f'<release version="{version}"' in text, "the metainfo's release is not the package's version"
    assert f"<mediatype>{MAPPING_TYPE}</mediatype>" in text and f">{PACKAGE}.desktop</launchable>" in text


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--version", required=True)
    args = parser.parse_args()
    args.build_dir = os.path.abspath(args.build_dir)

    out = tempfile.mkdtemp(prefix="tesk-deb-", dir=args.build_dir)
    try:
        subprocess.run(["cpack", "-G", "DEB", "--config", os.path.join(args.build_dir, "CPackConfig.cmake"),
                        "-B", out], cwd=args.build_dir, check=True, stdout=subprocess.DEVNULL, timeout=540)
        debs = glob.glob(os.path.join(out, "*.deb"))
        assert len(debs) == 1, debs
        deb = debs[0]
        arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()
        assert os.path.basename(deb) == f"{PACKAGE}_{args.version}_{arch}.deb", deb

        info = subprocess.run(["dpkg-deb", "-I", deb], capture_output=True, text=True, check=True).stdout
        assert field(info, "Package") == PACKAGE
        assert field(info, "Version") == args.version
        assert field(info, "Architecture") == arch
        assert field(info, "Section") == "sound"
        depends = [d.strip().split(" ")[0] for d in field(info, "Depends").split(",")]
        missing = [d for d in NEEDED if d not in depends]
        assert not missing, f"Depends lacks {missing}: {depends}"
        for name, too_old in LEAST_VERSIONS:
            refused = [d.strip() for d in field(info, "Depends").split(",")
                       if d.strip().startswith(name + " ") and not satisfied_by(d.strip(), too_old)]
            assert refused, f"Depends lets {name} {too_old} in: {field(info, 'Depends')}"

        listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True, check=True).stdout
        paths = [line.split()[-1] for line in listing.splitlines()]
        absent = [p for p in CONTENTS if p not in paths]
        assert not absent, f"the package lacks {absent}"
        assert not [p for p in paths if "tesk_sim" in p or "Sim" in p], "a test build is in the package"

        assert field(info, "Description").startswith("mapping editor and firmware upgrader"), info
        assert "Dravin Quib Tesk edits the mappings" in info and ";" not in info, info

        unpacked = os.path.join(out, "root")
        subprocess.run(["dpkg-deb", "-x", deb, unpacked], check=True)
        for program in ("usr/bin/" + PACKAGE, "usr/bin/tesk"):
            sections = subprocess.run(["readelf", "-S", os.path.join(unpacked, program)], capture_output=True,
                                      text=True, check=True).stdout
            assert ".debug_info" not in sections and ".symtab" not in sections, f"{program} is not stripped"
        version = subprocess.run([os.path.join(unpacked, "usr/bin/tesk"), "--version"], capture_output=True,
                                 text=True, timeout=60)
        assert version.stdout == f"tesk (Dravin Quib Tesk) {args.version}\n", version.stdout + version.stderr

        # Errors and warnings only; lintian's informational tags and its own notes do not count.
        lint = subprocess.run(["lintian", "--fail-on", "error,warning", deb], capture_output=True, text=True,
                              timeout=540)
        findings = [line for line in lint.stdout.splitlines() if line.startswith(("E:", "W:"))]
        assert lint.returncode == 0 and not findings, lint.stdout + lint.stderr

        check_desktop_integration(unpacked, out, args.version)
    finally:
        shutil.rmtree(out, ignore_errors=True)
    print("package is complete")
    return 0


if __name__ == "__main__":
    sys.exit(main())
