/*
 * Splits one command's arguments into options and positionals against its Syntax and reports the
 * first problem as a failed Result. `values` and `positional` are cleared first, so a CommandLine
 * can be parsed again. The two helpers only word the failure messages.
 */
#include "cli/CommandLine.h"

#include "cli/Wording.h"

namespace
{
juce::String unknownOption(const juce::String& option, const CommandLine::Syntax& syntax)
{
    juce::StringArray known;
    for (const auto& name : syntax.valueOptions)
        known.add("--" + name);
    for (const auto& name : syntax.flags)
        known.add("--" + name);
    const auto meant = Wording::nearest(option, known);
    return "unknown option " + option +
           (meant.isNotEmpty() ? "; did you mean " + meant + "?" : juce::String());
}

juce::String missing(const juce::StringArray& given, const CommandLine::Syntax& syntax)
{
    if (syntax.positionalNames.size() < syntax.minPositionals)
        return "missing arguments";
    // Names the positionals from the first absent one up to minPositionals. For FILE PORT with one
    // given, absent holds PORT alone. A Syntax whose names are fewer than minPositionals gets the
    // plain message above instead.
    juce::StringArray absent(syntax.positionalNames.begin() + given.size(),
                             syntax.minPositionals - given.size());
    return (absent.size() == 1 ? "missing argument " : "missing arguments ") + Wording::listed(absent, false);
}
} // namespace

juce::Result CommandLine::parse(const juce::StringArray& args, const Syntax& syntax)
{
    values.clear();
    positional.clear();
    values.setIgnoresCase(false);

    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // A lone "-" is a positional, the name for standard output. After "--" every argument is a
        // positional, even one starting with "-".
        if (optionsEnded || !arg.startsWith("-") || arg == "-")
        {
            positional.add(arg);
            continue;
        }
        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }
        if (!arg.startsWith("--"))
            return juce::Result::fail(unknownOption(arg, syntax));

        const auto name = arg.substring(2).upToFirstOccurrenceOf("=", false, false);
        const bool inlineValue = arg.containsChar('=');
        // A flag given as --name=value is refused. A repeated option keeps its last value, because
        // set replaces the earlier one.
        if (syntax.flags.contains(name) && inlineValue)
            return juce::Result::fail("option --" + name + " takes no value");
        if (syntax.flags.contains(name))
            values.set(name, "1");
        else if (syntax.valueOptions.contains(name))
        {
            if (inlineValue)
                values.set(name, arg.fromFirstOccurrenceOf("=", false, false));
            else if (i + 1 < args.size())
                values.set(name, args[++i]);
            else
                return juce::Result::fail("option --" + name + " needs a value");
        }
        else
            return juce::Result::fail(unknownOption(arg.upToFirstOccurrenceOf("=", false, false), syntax));
    }

    if (positional.size() < syntax.minPositionals)
        return juce::Result::fail(missing(positional, syntax));
    if (positional.size() > syntax.maxPositionals)
        return juce::Result::fail("unexpected argument " + positional[syntax.maxPositionals]);
    return juce::Result::ok();
}
