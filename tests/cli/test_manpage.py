"""The manual page of tesk names every command, option and exit code that `tesk --help` names, and
no exit code that it does not."""

import argparse
import re
import subprocess
import sys


def section(text, title):
    """The lines after the line `title` up to the next blank line."""
    lines = text.splitlines()
    start = lines.index(title) + 1
    end = lines.index("", start) if "" in lines[start:] else len(lines)
    return lines[start:end]


def roff_sections(page):
    """Each .SH section of a roff page, its text with the hyphen and font escapes undone."""
    sections = {}
    name = None
    for line in re.sub(r"\\f[BIRP]", "", page.replace("\\-", "-")).splitlines():
        if line.startswith(".SH "):
            name = line[4:].strip()
            sections[name] = []
        elif name is not None:
            sections[name].append(line)
    return sections


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--manpage", required=True)
    args = parser.parse_args()

    shown = subprocess.run([args.program, "--help"], capture_output=True, text=True, timeout=60)
    assert shown.returncode == 0, shown
    help_text = shown.stdout
    with open(args.manpage, encoding="utf-8") as f:
        page = roff_sections(f.read())

    commands = {line.split()[0] for line in section(help_text, "Commands:") if re.match(r"  [a-z]", line)}
    options = set(re.findall(r"(?<![\w-])--?[a-z][\w-]*", help_text)) | {"--"}
    codes = {line.split()[0] for line in section(help_text, "Exit codes:") if re.match(r"  \d", line)}
    assert commands and options and codes, (commands, options, codes)

    lines = page["COMMANDS"]
    named_commands = {lines[i + 1].split()[0] for i, line in enumerate(lines[:-1]) if line == ".TP"}
    missing_commands = commands - named_commands
    assert not missing_commands, f"the manual page lacks the commands {sorted(missing_commands)}"

    described = "\n".join(page["SYNOPSIS"] + page["OPTIONS"])
    missing_options = {o for o in options if not re.search(r"(?<![\w-])" + re.escape(o) + r"(?![\w-])", described)}
    assert not missing_options, f"the manual page lacks the options {sorted(missing_options)}"

    page_codes = {line.split()[1] for line in page["EXIT STATUS"] if line.startswith(".B ")}
    assert page_codes == codes, f"exit codes: --help {sorted(codes)}, manual page {sorted(page_codes)}"
    print("the manual page follows --help")
    return 0


if __name__ == "__main__":
    sys.exit(main())
