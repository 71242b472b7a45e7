/*
 * Builds the help texts from three fixed tables: the command uses, the options and the exit codes.
 * overview prints every row of all three. of picks the rows of one command: a command may have
 * several uses (upgrade has two), and an option or code row is kept when its `commands` list names
 * the command or is "*". Each row goes through columns, which wraps it to lineWidth with its head
 * in a fixed left column, so the tables hold only unwrapped clauses.
 */
#include "cli/CommandHelp.h"

namespace CommandHelp
{
namespace
{
constexpr int lineWidth = 79;
// These are the left column widths of the uses, the options and the exit codes. A head of column -
// 1 characters or more stands on a line of its own, as the longer upgrade synopses do.
constexpr int commandColumn = 28;
constexpr int optionColumn = 19;
constexpr int codeColumn = 7;

// `command` is what of matches, so every row with the same command is shown for it. `text` is a
// lower-case clause without a full stop, which sentence completes.
struct Use
{
    const char* command;
    const char* synopsis; // as typed after "tesk "
    const char* text;
};

const Use uses[] = {
    {"ports", "ports",
     "list the MIDI outputs and inputs, one per line: direction, port name and, for a product of the "
     "catalogue, its model and product id, separated by tabs. When the system's MIDI does not work "
     "(the ALSA sequencer does not open), it says why and ends with exit code 4"},
    {"send", "send [--pid ID] FILE PORT",
     "send the mapping of FILE (.tesk) to the output PORT as the mapping dump, as \"Send Data\" does. "
     "PORT is the port's name as tesk ports lists it; another letter case does when only one port has "
     "the name. An unknown PORT is answered with the list of outputs"},
    {"export", "export --pid ID FILE OUT",
     "write the mapping dump of FILE as a Standard MIDI File OUT (format 0, the 39 messages 2 ms "
     "apart); OUT - writes it on standard output, unless that is a terminal"},
    {"decode", "decode IN OUT",
     "read the mapping dump in IN (a MIDI file or the raw bytes of a capture) back into the mapping "
     "file OUT (.tesk); OUT - writes it on standard output"},
    {"check", "check --pid ID FILE",
     "check a firmware file (.bin) for a product as upgrade checks it, and nothing more: the product's "
     "file-name rule, the size (512 to 63487 bytes) and that the file can be read. The content of an "
     "image is not looked at, so nothing tells which model it was made for: for the Dravin Quib models "
     "(141 to 145) and for 101 to 104, 125 and 170 every file name passes the rule, and a name that "
     "names another model is only warned about. Quiet when the file passes"},
    {"upgrade", "upgrade [--pid ID] FILE PORT",
     "upgrade the firmware of the controller on the output PORT with FILE (.bin), checked first as "
     "check checks it: the upgrade request, the upload and the closing reset, as the wizard does; a "
     "bar shows the progress on a terminal, plain lines otherwise, and a last line says that it "
     "finished. Ctrl-C ends the upload at a packet boundary and resets the device; while the device "
     "restarts, Ctrl-C waits for its upgrade port (at most 10 s) to reset it, and a second Ctrl-C ends "
     "at once. PORT may be a port already in firmware upgrade mode (then --pid is needed). One upgrade "
     "at a time on the computer: the wizard and tesk share a lock (the abstract Unix socket "
     "@dravin-quib-tesk-upgrade)"},
    {"upgrade", "upgrade --server [--fw-version V] [--pid ID] PORT",
     "the same with the firmware from the firmware server's list: version V, or the first one listed "
     "for the product. When the server fails, the line names its address and the cause"},
    {"monitor", "monitor [--mode NAME | --map FILE] [--count N] PORT",
     "print what the controller on the input PORT sends, one message per line: the control of the map "
     "that sends it and the message with the editor's names (note names, controller names, in the Pro "
     "Tools mode the HUI functions), its channel and value. The map is the factory map of mode NAME "
     "(Nuendo when not given) or the mapping file FILE (.tesk). Ends on Ctrl-C or after N messages"},
    {"help", "help [COMMAND]",
     "show this text, or the use of COMMAND: its arguments, options and exit codes, as tesk COMMAND "
     "--help does"},
};

// overview lists every option row, while of lists only the rows that takes accepts. --version,
// with an empty list, therefore appears only in the overview.
struct Option
{
    const char* shown;
    const char* text;
    const char* commands; // the commands that take it, separated by blanks; empty: tesk alone
};

const Option options[] = {
    {"--pid ID",
     "the product id; for send and export one of the Dravin Quib models, 141 (Dravin 3 Quib) to 145 "
     "(Dravin 8 Quib), for check and upgrade any product of the catalogue; send and upgrade recognise "
     "it from the port name when it is not given",
     "send export check upgrade"},
    {"--server", "for upgrade: take the firmware from the firmware server's list", "upgrade"},
    {"--fw-version V", "for upgrade --server: the version to take from the list", "upgrade"},
    {"--mode NAME",
     "for monitor: the mode whose factory map names the messages, by its short or full name in any "
     "case: Nuendo, Cubase, Logic, Samplitude, \"Ableton Live\", \"Pro Tools\", \"User Defined\", "
     "Reaper, \"Studio One\", Reason or Bitwig (or the full name, such as \"Logic Pro (MCP)\")",
     "monitor"},
    {"--map FILE", "for monitor: the mapping file (.tesk) whose map and mode name them", "monitor"},
    {"--count N", "for monitor: end after N messages", "monitor"},
    {"--help", "show this text and exit", "*"},
    {"--version", "show the version and exit", ""},
    {"--", "end of the options: every argument after it is a file or port name", "*"},
};

struct Code
{
    const char* code;
    const char* text;
    const char* commands; // the commands that end with it, separated by blanks; "*": all
};

// The codes here are plain strings, not read from ExitCode, so a code's number has to be changed
// in both places.
const Code codes[] = {
    {"0", "success", "*"},
    {"1",
     "the check found the firmware file unfit, or the upgrade failed (the device did not answer in "
     "time or did not come up in firmware upgrade mode, several upgrade ports appeared, or the "
     "firmware server, the download or the downloaded file failed)",
     "check upgrade"},
    {"2", "wrong usage: unknown command or option, missing or extra arguments, no product", "*"},
    {"3", "an input file that is missing, unreadable or of the wrong kind",
     "send export decode check upgrade monitor"},
    {"4",
     "a MIDI port that does not exist or does not open, or no MIDI at all (the ALSA sequencer does not open)",
     "ports send upgrade monitor"},
    {"5", "an output file that cannot be written", "export decode"},
    {"6",
     "another firmware upgrade is running on this computer (the wizard or another tesk upgrade), or "
     "something else holds the upgrade lock or keeps it from being made (the line says what); nothing "
     "was sent",
     "upgrade"},
    {"130", "the upgrade or the monitor was interrupted (Ctrl-C)", "upgrade monitor"},
};

// "*" matches every command. Otherwise the list is split on blanks and must contain the exact
// name, so an empty list matches none and "upgrade" never matches a longer name.
bool takes(const char* commands, const juce::String& command)
{
    const juce::String list(commands);
    return list == "*" || juce::StringArray::fromTokens(list, " ", {}).contains(command);
}

// `text` in lines of at most lineWidth, the first after `head` (padded to `column`, or alone on its
// line when longer), the others indented to `column`.
juce::String columns(const juce::String& head, const juce::String& text, int column)
{
    const juce::String indent = juce::String::repeatedString(" ", column);
    juce::String result;
    // The head is padded only while it is at most column - 2 long, which leaves at least two
    // blanks before the text. At column 7, "  0" becomes "  0    " and the text starts in the
    // eighth place. "  upgrade [--pid ID] FILE PORT" is 30 long, past 27 for column 28, so it
    // stands alone and the text starts on the next line after 28 blanks.
    auto line =
        head.isEmpty() || head.length() < column - 1 ? head.paddedRight(' ', column) : head + "\n" + indent;
    auto lineLength = line.fromLastOccurrenceOf("\n", false, false).length();
    auto empty = true;
    // Splitting on blanks keeps double-quoted spans such as "Ableton Live" as one word, quotes
    // included, so a quoted name is never broken across lines.
    for (const auto& word : juce::StringArray::fromTokens(text, " ", "\""))
    {
        // A word that would pass lineWidth starts a new line, but only on a line that already
        // holds a word. The first word after a head, or a word longer than the space, goes on
        // regardless and may overflow. At column 19, a lineLength of 75 plus a blank and a
        // five-letter word makes 81, so that word moves down.
        if (!empty && lineLength + 1 + word.length() > lineWidth)
        {
            result << line.trimEnd() << "\n";
            line = indent;
            lineLength = column;
            empty = true;
        }
        if (!empty)
        {
            line << " ";
            ++lineLength;
        }
        line << word;
        lineLength += word.length();
        empty = false;
    }
    return result + line + "\n";
}

// Only the first character is capitalised, and a full stop is always appended, so an empty text
// gives ".".
juce::String sentence(const juce::String& text)
{
    return text.substring(0, 1).toUpperCase() + text.substring(1) + ".";
}
} // namespace

// A column of 0 wraps the description paragraph to lineWidth with no head and no indent.
juce::String overview()
{
    auto text = "Usage: tesk COMMAND [OPTIONS] [--] ARGUMENTS\n"
                "       tesk help [COMMAND] | --help | --version\n\n" +
                columns({},
                        "The command-line companion of Dravin Quib Tesk: sends mappings to the controllers, "
                        "upgrades their firmware and shows what they send. It never reads or writes the "
                        "windowed program's settings.",
                        0) +
                "\nCommands:\n";
    for (const auto& use : uses)
        text << columns("  " + juce::String(use.synopsis), use.text, commandColumn);
    text << "\nOptions:\n";
    for (const auto& option : options)
        text << columns("  " + juce::String(option.shown), option.text, optionColumn);
    text << "\nExit codes:\n";
    for (const auto& code : codes)
        text << columns("  " + juce::String(code.code), code.text, codeColumn);
    return text;
}

// The first matching use is prefixed "Usage: tesk " and the others are aligned under it, each
// description forming its own paragraph. No match returns empty, which help reports as an unknown
// command.
juce::String of(const juce::String& command)
{
    juce::String synopses, descriptions;
    for (const auto& use : uses)
        if (command == use.command)
        {
            synopses << (synopses.isEmpty() ? "Usage: tesk " : "       tesk ") << use.synopsis << "\n";
            descriptions << columns({}, sentence(use.text), 0) << "\n";
        }
    if (synopses.isEmpty())
        return {};

    auto text = synopses + "\n" + descriptions;
    // For help the Options section is left out, so the two "*" rows, --help and --, which takes
    // would accept, do not appear there.
    if (command != "help")
    {
        text << "Options:\n";
        for (const auto& option : options)
            if (takes(option.commands, command))
                text << columns("  " + juce::String(option.shown), option.text, optionColumn);
        text << "\n";
    }
    text << "Exit codes:\n";
    for (const auto& code : codes)
        if (takes(code.commands, command))
            text << columns("  " + juce::String(code.code), code.text, codeColumn);
    return text;
}
} // namespace CommandHelp
