#pragma once

#include "cli/Companion.h"
#include "tests/support/FreshDeviceManager.h"
#include "tests/support/VirtualDevice.h"

#include <sstream>
#include <vector>

// Runs the companion in-process on virtual ports with a simulated 'Dravin 5 Quib', in the working
// folder `folder`, and keeps what it wrote.
class CompanionTest : public FreshDeviceManager
{
protected:
    struct Outcome
    {
        int exitCode;
        std::string out;
        std::string err;
    };

    // `terminal`: as if the standard output were a terminal.
    Outcome run(const juce::StringArray& args, bool terminal = false)
    {
        std::ostringstream out;
        std::ostringstream err;
        const Console console{out, err, terminal};
        const auto previous = juce::File::getCurrentWorkingDirectory();
        folder.setAsCurrentWorkingDirectory();
        const auto code = Companion::run(args, console);
        previous.setAsCurrentWorkingDirectory();
        return {code, out.str(), err.str()};
    }

    // A mapping file in the working folder: the default map of `mode` with some attributes set.
    juce::File mapFile(const juce::String& name, const juce::String& mode,
                       const std::vector<std::pair<int, juce::NamedValueSet>>& edits = {})
    {
        const CtMap map{CtMode(mode)};
        for (const auto& [cid, values] : edits)
            for (const auto& value : values)
                map.getControlById(cid).setProperty(value.name, value.value, nullptr);
        const auto file = folder.getChildFile(name);
        file.replaceWithText(map.getState().toXmlString());
        return file;
    }

    VirtualDevice device;
};
