/*
 * Dispatches one command line. A lone --version and a --help before "--" are handled first, then
 * help, then the table `commands`. Each table row gives the Syntax that CommandLine parses the
 * remaining arguments against and the function that runs them. Every usage failure ends with
 * ExitCode::usage and a hint: the nearest name when Wording finds one, otherwise a pointer to the
 * help.
 */
#include "cli/Companion.h"

#include "cli/CommandHelp.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/Wording.h"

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
    {"ports", {{}, {}, 0, 0, {}}, Commands::ports},
    {"send", {{"pid"}, {}, 2, 2, {"FILE", "PORT"}}, Commands::send},
    {"export", {{"pid"}, {}, 2, 2, {"FILE", "OUT"}}, Commands::exportDump},
    {"decode", {{}, {}, 2, 2, {"IN", "OUT"}}, Commands::decode},
    {"check", {{"pid"}, {}, 1, 1, {"FILE"}}, Commands::check},
    // Which arguments upgrade needs depends on --server; it names the missing one itself.
    {"upgrade", {{"pid", "fw-version"}, {"server"}, 0, 2, {}}, Commands::upgrade},
    {"monitor", {{"mode", "map", "count"}, {}, 1, 1, {"PORT"}}, Commands::monitor},
};

juce::StringArray commandNames()
{
    juce::StringArray names;
    for (const auto& command : commands)
        names.add(command.name);
    // help is not a row of the table but is still a known name, both for suggestions and for
    // --help.
    names.add("help");
    return names;
}

// Whether "--help" comes before the end of the options.
bool asksForHelp(const juce::StringArray& args)
{
    for (const auto& arg : args)
    {
        if (arg == "--")
            return false;
        // -h counts only here; anywhere else CommandLine rejects a single-dash argument as an
        // unknown option.
        if (arg == "--help" || arg == "-h")
            return true;
    }
    return false;
}

int unknownCommand(const juce::String& name, const Console& console)
{
    const auto names = commandNames();
    const auto meant = Wording::nearest(name, names);
    return console.fail(ExitCode::usage,
                        "unknown command " + name +
                            (meant.isNotEmpty() ? "; did you mean " + meant + "?"
                                                : "; the commands are " + Wording::listed(names, false)));
}

// tesk help [COMMAND], and tesk COMMAND --help.
int help(const juce::StringArray& topics, const Console& console)
{
    if (topics.size() > 1)
        return console.fail(ExitCode::usage,
                            "help: unexpected argument " + topics[1] + "; see tesk help help");
    if (topics.isEmpty())
    {
        console.out << CommandHelp::overview() << std::flush;
        return ExitCode::ok;
    }
    const auto text = CommandHelp::of(topics[0]);
    if (text.isEmpty())
        return unknownCommand(topics[0], console);
    console.out << text << std::flush;
    return ExitCode::ok;
}
} // namespace

int run(const juce::StringArray& args, const Console& console)
{
    // --version works only as the whole command line. With anything after it, it falls through to
    // the unknown-option answer.
    if (args.size() == 1 && args[0] == "--version")
    {
        console.print("tesk (Dravin Quib Tesk) " TESK_VERSION_TEXT);
        return ExitCode::ok;
    }
    if (args.isEmpty())
        return console.fail(ExitCode::usage, "no command; see tesk --help");
    if (asksForHelp(args))
    {
        const auto named = commandNames().contains(args[0]);
        // "tesk send --help" shows send's use, while "--help" after an unknown first word, as in
        // "tesk foo --help", shows the overview instead of an error.
        return help(named ? juce::StringArray(args[0]) : juce::StringArray(), console);
    }
    if (args[0] == "help")
        return help(juce::StringArray(args.begin() + 1, args.size() - 1), console);

    for (const auto& command : commands)
    {
        if (args[0] != command.name)
            continue;

        CommandLine line;
        const auto parsed = line.parse(juce::StringArray(args.begin() + 1, args.size() - 1), command.syntax);
        if (parsed.failed())
        {
            const auto message = parsed.getErrorMessage();
            // A message ending in "?" already carries a suggestion, so the help pointer is not
            // added to it.
            return console.fail(ExitCode::usage,
                                juce::String(command.name) + ": " + message +
                                    (message.endsWith("?")
                                         ? juce::String()
                                         : "; see tesk " + juce::String(command.name) + " --help"));
        }
        return command.run(line, console);
    }
    if (args[0].startsWith("-"))
        return console.fail(ExitCode::usage, "unknown option " + args[0] + "; see tesk --help");
    return unknownCommand(args[0], console);
}
} // namespace Companion
