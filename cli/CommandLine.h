#pragma once

#include <juce_core/juce_core.h>

// The arguments of one command: options ("--name value", "--name=value" or a flag "--name") and
// positional arguments; "--" ends the options, so a file may be called "--pid".
class CommandLine
{
public:
    struct Syntax
    {
        juce::StringArray valueOptions; // without the leading "--"
        juce::StringArray flags;
        int minPositionals = 0;
        int maxPositionals = 0;
        juce::StringArray positionalNames; // for naming what is missing ("FILE", "PORT")
    };

    // Parses `args` against `syntax`; the failure message names the offending or missing argument,
    // and the option meant when an unknown one is near one of the command's.
    juce::Result parse(const juce::StringArray& args, const Syntax& syntax);

    bool has(const juce::String& option) const { return values.containsKey(option); }
    juce::String value(const juce::String& option) const { return values[option]; }
    const juce::StringArray& positionals() const { return positional; }

private:
    juce::StringPairArray values;
    juce::StringArray positional;
};
