#include "cli/Companion.h"

#include "cli/Commands.h"
#include "cli/ExitCode.h"

namespace Companion
{
namespace
{
struct Command
{
    const char* name;
    CommandLine::Syntax syntax;
    int (*run)(const CommandLine&, const Console&);
};

const Command commands[] = {
    {"ports", {{}, {}, 0, 0}, Commands::ports},
    {"send", {{"pid"}, {}, 2, 2}, Commands::send},
    {"export", {{"pid"}, {}, 2, 2}, Commands::exportDump},
    {"decode", {{}, {}, 2, 2}, Commands::decode},
    {"check", {{"pid"}, {}, 1, 1}, Commands::check},
    {"upgrade", {{"pid", "fw-version"}, {"server"}, 1, 2}, Commands::upgrade},
    {"monitor", {{"mode", "map", "count"}, {}, 1, 1}, Commands::monitor},
};

// Whether "--help" comes before the end of the options.
bool asksForHelp(const juce::StringArray& args)
{
    for (const auto& arg : args)
    {
        if (arg == "--")
            return false;
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}
} // namespace

juce::String helpText()
{
    return "Usage: tesk COMMAND [OPTIONS] [--] ARGUMENTS\n"
           "       tesk --help | --version\n"
           "\n"
           "The command-line companion of Dravin Quib Tesk: sends mappings to the controllers,\n"
           "upgrades their firmware and shows what they send. It never reads or writes the\n"
           "windowed program's settings.\n"
           "\n"
           "Commands:\n"
           "  ports                     list the MIDI outputs and inputs, one per line: direction,\n"
           "                            port name and, for a product of the catalogue, its model\n"
           "                            and product id, separated by tabs\n"
           "  send [--pid ID] FILE PORT send the mapping of FILE (.tesk) to the output PORT as the\n"
           "                            mapping dump, as \"Send Data\" does\n"
           "  export --pid ID FILE OUT  write the mapping dump of FILE as a Standard MIDI File OUT\n"
           "                            (format 0, the 39 messages 2 ms apart)\n"
           "  decode IN OUT             read the mapping dump in IN (a MIDI file or the raw bytes\n"
           "                            of a capture) back into the mapping file OUT (.tesk)\n"
           "  check --pid ID FILE       check a firmware file (.bin) for a product: its name and\n"
           "                            its size (512 to 63487 bytes)\n"
           "  upgrade [--pid ID] FILE PORT\n"
           "                            upgrade the firmware of the controller on the output PORT\n"
           "                            with FILE (.bin): the upgrade request, the upload and the\n"
           "                            closing reset, as the wizard does; a bar shows the progress\n"
           "                            on a terminal, plain lines otherwise. Ctrl-C ends the upload\n"
           "                            at a packet boundary and resets the device; while the device\n"
           "                            restarts, Ctrl-C waits for its upgrade port (at most 10 s)\n"
           "                            to reset it, and a second Ctrl-C ends at once. PORT may be a\n"
           "                            port already in firmware upgrade mode (then --pid is needed).\n"
           "                            One upgrade at a time on the computer: the wizard and tesk\n"
           "                            share a lock (the abstract Unix socket\n"
           "                            @dravin-quib-tesk-upgrade)\n"
           "  upgrade --server [--fw-version V] [--pid ID] PORT\n"
           "                            the same with the firmware from the firmware server's list:\n"
           "                            version V, or the first one listed for the product\n"
           "  monitor [--mode NAME | --map FILE] [--count N] PORT\n"
           "                            print what the controller on the input PORT sends, one\n"
           "                            message per line: the control of the map that sends it\n"
           "                            and the message with the editor's names (note names,\n"
           "                            controller names, in the Pro Tools mode the HUI functions),\n"
           "                            its channel and value. The map is the factory map of mode\n"
           "                            NAME (for example Cubase or \"Pro Tools\"; Nuendo when not\n"
           "                            given) or the mapping file FILE (.tesk). Ends on Ctrl-C or\n"
           "                            after N messages\n"
           "\n"
           "Options:\n"
           "  --pid ID   the product id; for send and export one of the Dravin Quib models, 141\n"
           "             (Dravin 3 Quib) to 145 (Dravin 8 Quib), for check and upgrade any product\n"
           "             of the catalogue; send and upgrade recognise it from the port name when\n"
           "             it is not given\n"
           "  --mode NAME  for monitor: the mode whose factory map names the messages, by its\n"
           "             short or full name in any case (Cubase, \"Pro Tools\", \"Logic Pro (MCP)\")\n"
           "  --map FILE for monitor: the mapping file (.tesk) whose map and mode name them\n"
           "  --count N  for monitor: end after N messages\n"
           "  --help     show this text and exit\n"
           "  --version  show the version and exit\n"
           "  --         end of the options: every argument after it is a file or port name\n"
           "\n"
           "Exit codes:\n"
           "  0    success\n"
           "  1    the check found the firmware file unfit, or the upgrade failed (the device did\n"
           "       not answer in time or did not come up in firmware upgrade mode, several\n"
           "       upgrade ports appeared, or the firmware server, the download or the\n"
           "       downloaded file failed)\n"
           "  2    wrong usage: unknown command or option, missing or extra arguments, no product\n"
           "  3    an input file that is missing, unreadable or of the wrong kind\n"
           "  4    a MIDI port that does not exist or does not open\n"
           "  5    an output file that cannot be written\n"
           "  6    another firmware upgrade is running on this computer (the wizard or another\n"
           "       tesk upgrade), or something else holds the upgrade lock or keeps it from\n"
           "       being made (the line says what); nothing was sent\n"
           "  130  the upgrade or the monitor was interrupted (Ctrl-C)\n";
}

int run(const juce::StringArray& args, const Console& console)
{
    if (asksForHelp(args))
    {
        console.out << helpText() << std::flush;
        return ExitCode::ok;
    }
    if (args.size() == 1 && args[0] == "--version")
    {
        console.print("tesk (Dravin Quib Tesk) " TESK_VERSION_TEXT);
        return ExitCode::ok;
    }
    if (args.isEmpty())
        return console.fail(ExitCode::usage, "no command; see tesk --help");

    for (const auto& command : commands)
    {
        if (args[0] != command.name)
            continue;

        CommandLine line;
        const auto parsed = line.parse(juce::StringArray(args.begin() + 1, args.size() - 1), command.syntax);
        if (parsed.failed())
            return console.fail(ExitCode::usage, juce::String(command.name) + ": " +
                                                     parsed.getErrorMessage() + "; see tesk --help");
        return command.run(line, console);
    }
    return console.fail(ExitCode::usage, "unknown command " + args[0] + "; see tesk --help");
}
} // namespace Companion
