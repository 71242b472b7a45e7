#include "app/LaunchFiles.h"

namespace LaunchFiles
{
juce::StringArray absolutePaths(const juce::StringArray& arguments, const juce::File& workingFolder)
{
    juce::StringArray paths;
    for (const auto& argument : arguments)
    {
        if (argument.startsWithIgnoreCase("file://"))
            paths.add(juce::URL(argument).getLocalFile().getFullPathName());
        else if (argument.isNotEmpty())
            paths.add(workingFolder.getChildFile(argument).getFullPathName());
    }
    return paths;
}

juce::String toLine(const juce::StringArray& paths)
{
    juce::Array<juce::var> list;
    for (const auto& path : paths)
        list.add(path);
    return juce::JSON::toString(juce::var(list), true);
}

std::optional<juce::StringArray> fromLine(const juce::String& line)
{
    if (line.trim().isEmpty())
        return juce::StringArray();

    juce::var parsed;
    if (juce::JSON::parse(line, parsed).failed() || !parsed.isArray())
        return std::nullopt;

    juce::StringArray paths;
    for (const auto& item : *parsed.getArray())
    {
        if (!item.isString())
            return std::nullopt;
        paths.add(item.toString());
    }
    return paths;
}

Request check(const juce::StringArray& paths)
{
    if (paths.isEmpty())
        return {};
    if (paths.size() > 1)
        return {{},
                "Only one mapping file can be opened at a time, and " + juce::String(paths.size()) +
                    " files were given; none of them was opened."};

    const juce::File file(paths[0]);
    if (!file.hasFileExtension("tesk") || file.isDirectory())
        return {{}, file.getFullPathName() + "\nis not a mapping file: mapping files end in \".tesk\"."};
    return {file, {}};
}

juce::String unreadableLineProblem()
{
    return "The program was started again with a command line too long to take over; no file was opened.";
}
} // namespace LaunchFiles
