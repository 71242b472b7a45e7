#include "cli/CommandLine.h"

juce::Result CommandLine::parse(const juce::StringArray& args, const Syntax& syntax)
{
    values.clear();
    positional.clear();
    values.setIgnoresCase(false);

    bool optionsEnded = false;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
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
            return juce::Result::fail("unknown option " + arg);

        const auto name = arg.substring(2).upToFirstOccurrenceOf("=", false, false);
        const bool inlineValue = arg.containsChar('=');
        if (syntax.flags.contains(name) && !inlineValue)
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
            return juce::Result::fail("unknown option " + arg.upToFirstOccurrenceOf("=", false, false));
    }

    if (positional.size() < syntax.minPositionals)
        return juce::Result::fail("missing arguments");
    if (positional.size() > syntax.maxPositionals)
        return juce::Result::fail("unexpected argument " + positional[syntax.maxPositionals]);
    return juce::Result::ok();
}
