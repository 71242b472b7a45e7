/*
 * Matches a typed port name against the port names of one direction, and builds the explanation
 * when nothing matches.
 */
#include "cli/PortChoice.h"

#include "cli/Wording.h"

namespace PortChoice
{
Choice find(MidiPorts& ports, Direction direction, const juce::String& typed)
{
    const auto names = direction == Direction::output ? ports.outputNames() : ports.inputNames();
    // An exact match wins even when other names differ from it only in case.
    if (const auto exact = names.indexOf(typed); exact >= 0)
        return {exact, names[exact], {}};

    // Names that match without case are collected once each, so ports that share a name count as
    // one, and index keeps the last of them: "midi" with ports "MIDI" and "MIDI" chooses the
    // second, while with "MIDI" and "Midi" nothing is chosen.
    juce::StringArray sameLetters;
    int index = -1;
    for (int i = 0; i < names.size(); ++i)
        if (names[i].equalsIgnoreCase(typed))
        {
            sameLetters.addIfNotAlreadyThere(names[i]);
            index = i;
        }
    if (sameLetters.size() == 1)
        return {index, names[index], {}};

    const juce::String kind = direction == Direction::output ? "MIDI outputs" : "MIDI inputs";
    auto problem = typed + ": device does not exist; ";
    if (sameLetters.size() > 1)
        problem << Wording::listed(sameLetters, true)
                << " differ from it in letter case alone; give the exact name";
    else if (names.size() == 1)
        problem << "the only " << kind.dropLastCharacters(1) << " is " << names[0].quoted();
    else if (!names.isEmpty())
        problem << "the " << kind << " are " << Wording::listed(names, true);
    else if (const auto reason = ports.unavailableReason(); reason.isNotEmpty())
        problem << "there are no " << kind << ": " << reason;
    else
        problem << "there are no " << kind << " (is the controller plugged in?)";
    return {-1, {}, problem};
}

juce::String whyNoPorts(MidiPorts& ports)
{
    // The reason is asked for only when both directions are empty.
    if (!ports.outputNames().isEmpty() || !ports.inputNames().isEmpty())
        return {};
    return ports.unavailableReason();
}
} // namespace PortChoice
