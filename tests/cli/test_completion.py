"""Drives the bash completion of tesk as bash does on Tab: sets COMP_WORDS, COMP_CWORD, COMP_LINE and
COMP_POINT, calls the completion function and reads COMPREPLY. The ports come from the companion
with a simulated controller, run as `tesk` from a folder put first on PATH."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

SYSTEM_COMPLETION = "/usr/share/bash-completion/bash_completion"

# A port name with blanks, quotes and a shell character in it.
ODD_PORT = "Bob's \"Dravin\" 5 Quib $HOME"

DRIVER = r'''
source "$SYSTEM_COMPLETION"
source "$TESK_COMPLETION"
line=$1
COMP_WORDS=("${@:2}")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE=$line
COMP_POINT=${#line}
_tesk tesk "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
'''


def split_words(line):
    """Words as bash splits the line: at blanks that are neither escaped nor inside quotes; the
    quotes stay in the words."""
    return [m.group(0) for m in re.finditer(r"""(?:\\.|"[^"]*(?:"|$)|'[^']*(?:'|$)|[^ \\"'])+|(?<= )$""", line)]


def reads_back(reply, quote):
    """The word the shell reads from a completed `reply` inside `quote` (bash adds the closing one)."""
    words = subprocess.run(["bash", "-c", 'eval "words=($1)"; printf "%s|" "${words[@]}"', "x",
                            quote + reply + quote], capture_output=True, text=True, timeout=30,
                           env={"HOME": "/nonexistent", "PATH": "/usr/bin:/bin"})
    return words.stdout


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--completion", required=True)
    parser.add_argument("--program", required=True, help="the companion with a simulated controller")
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="tesk-completion-")
    try:
        bin_dir = os.path.join(work, "bin")
        os.makedirs(bin_dir)
        os.symlink(os.path.abspath(args.program), os.path.join(bin_dir, "tesk"))
        files = os.path.join(work, "files")
        os.makedirs(os.path.join(files, "maps"))
        for name in ("studio-b.tesk", "live.tesk", "dump.mid", "long.midi", "fw_1.2.bin", "notes.txt"):
            open(os.path.join(files, name), "w").close()

        def complete(line, port=None):
            env = {"PATH": bin_dir + ":" + os.environ.get("PATH", "/usr/bin:/bin"), "HOME": work,
                   "SYSTEM_COMPLETION": SYSTEM_COMPLETION, "TESK_COMPLETION": os.path.abspath(args.completion)}
            if port is not None:
                env["TESK_SIM_PORT"] = port
            words = split_words(line)
            done = subprocess.run(["bash", "--norc", "--noprofile", "-c", DRIVER, "driver", line, *words], env=env,
                                  cwd=files, capture_output=True, text=True, timeout=60)
            assert done.returncode == 0, done.stderr
            return sorted(w for w in done.stdout.split("\n") if w)

        cases = [
            ("tesk ", ["check", "decode", "export", "help", "monitor", "ports", "send", "upgrade"]),
            ("tesk help ", ["check", "decode", "export", "help", "monitor", "ports", "send", "upgrade"]),
            ("tesk help s", ["send"]),
            ("tesk help send ", []),
            ("tesk up", ["upgrade"]),
            ("tesk --v", ["--version"]),
            ("tesk send --", ["--", "--help", "--pid"]),
            ("tesk upgrade --s", ["--server"]),
            ("tesk upgrade --", ["--", "--fw-version", "--help", "--pid", "--server"]),
            ("tesk decode --", ["--", "--help"]),
            ("tesk send --pid ", ["141", "142", "143", "144", "145"]),
            ("tesk check --pid 14", ["141", "142", "143", "144", "145"]),
            ("tesk send ", ["live.tesk", "maps", "studio-b.tesk"]),
            ("tesk send --pid 143 s", ["studio-b.tesk"]),
            ("tesk export --pid 141 live.tesk ", ["dump.mid", "long.midi", "maps"]),
            ("tesk decode dump.mid ", ["live.tesk", "maps", "studio-b.tesk"]),
            ("tesk check --pid 141 ", ["fw_1.2.bin", "maps"]),
            ("tesk upgrade ", ["fw_1.2.bin", "maps"]),
            ("tesk send live.tesk ", ["Dravin\\ 5\\ Quib"]),
            ("tesk send live.tesk Dravin\\ 5", ["Dravin\\ 5\\ Quib"]),
            ("tesk send live.tesk X", []),
            ("tesk upgrade fw_1.2.bin D", ["Dravin\\ 5\\ Quib"]),
            ("tesk upgrade --server --fw-version 1.2 D", ["Dravin\\ 5\\ Quib"]),
            ("tesk send live.tesk port ", []),
            ("tesk monitor --", ["--", "--count", "--help", "--map", "--mode"]),
            ("tesk monitor ", ["Dravin\\ 5\\ Quib"]),
            ("tesk monitor --count 3 --map live.tesk D", ["Dravin\\ 5\\ Quib"]),
            ("tesk monitor --map ", ["live.tesk", "maps", "studio-b.tesk"]),
            ("tesk monitor --mode P", ["Pro\\ Tools"]),
            ("tesk monitor --mode S", ["Samplitude", "Studio\\ One"]),
            ("tesk monitor --count ", []),
            # After an opening quote, names go inside it as bash puts file names there.
            ('tesk monitor "Dr', ["Dravin 5 Quib"]),
            ("tesk monitor 'Dr", ["Dravin 5 Quib"]),
            ('tesk monitor "Dravin 5', ["Dravin 5 Quib"]),
            ('tesk send live.tesk "D', ["Dravin 5 Quib"]),
            ('tesk monitor --mode "Pro', ["Pro Tools"]),
            ("tesk monitor --mode 'S", ["Samplitude", "Studio One"]),
            ('tesk monitor "X', []),
        ]
        failures = []
        for line, expected in cases:
            got = complete(line)
            if got != expected:
                failures.append(f"{line!r}: {got} instead of {expected}")

        # A completed port name reads back as the name itself, whatever it holds, after no quote,
        # a double or a single one.
        for quote in ("", '"', "'"):
            odd = complete("tesk send live.tesk " + quote + "Bob", port=ODD_PORT)
            if len(odd) != 1:
                failures.append(f"odd port name after {quote!r}: {odd}")
            elif reads_back(odd[0], quote) != ODD_PORT + "|":
                failures.append(f"odd port name {odd[0]!r} after {quote!r} reads back as "
                                f"{reads_back(odd[0], quote)!r}")

        assert not failures, "\n".join(failures)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("completion is right")
    return 0


if __name__ == "__main__":
    sys.exit(main())
