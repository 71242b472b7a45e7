/*
 * Parses one text line into a PlayCommand: a control word followed either by a single position or
 * by "sweep" with a count and a duration. Any other shape yields no command.
 */
#include "tools/simcontroller/PlayCommand.h"

namespace
{
// Names map to ids by list order, so "keyboard" is 1 and "knob-lower" is 7. A word of digits alone
// is accepted when its value is 1 to 7. The result 0 means the word is not a control.
int controlId(const juce::String& word)
{
    const juce::StringArray names{"keyboard", "sustain",    "expression", "pitch",
                                  "mod",      "knob-upper", "knob-lower"};
    if (const auto index = names.indexOf(word); index >= 0)
        return index + 1;
    if (word.containsOnly("0123456789") && juce::isPositiveAndBelow(word.getIntValue() - 1, 7))
        return word.getIntValue();
    return 0;
}

// The six-digit cap keeps getIntValue within int range before the range test. The test is lo <=
// value <= hi: with 0 to 127, "127" passes and "128" fails.
bool isNumber(const juce::String& word, int lo, int hi)
{
    return word.isNotEmpty() && word.length() <= 6 && word.containsOnly("0123456789") &&
           juce::isPositiveAndNotGreaterThan(word.getIntValue() - lo, hi - lo);
}
} // namespace

std::optional<PlayCommand> PlayCommand::parse(const juce::String& line)
{
    const auto words = juce::StringArray::fromTokens(line.trim(), " \t", "");
    PlayCommand command;
    command.cid = words.isEmpty() ? 0 : controlId(words[0]);
    if (command.cid == 0)
        return {};

    if (words.size() == 2 && isNumber(words[1], 0, 127))
    {
        command.position = words[1].getIntValue();
        return command;
    }
    // A sweep needs exactly four words. "mod sweep 2000 2000" sets count 2000 and durationMs 2000,
    // and leaves position at 0.
    if (words.size() == 4 && words[1] == "sweep" && isNumber(words[2], 1, 100000) &&
        isNumber(words[3], 0, 600000))
    {
        command.count = words[2].getIntValue();
        command.durationMs = words[3].getIntValue();
        return command;
    }
    return {};
}
