/*
 * Builds the editor's text for a received MIDI message. describe picks the message kind and spells
 * out its number, the name the value box would give that number, the channel and the value. line
 * then puts the sending control's name in front, or adds that no control of the shown map sends
 * it. Names come either from the mode-aware lookup of ValueLookups or from the four value-name
 * tables, depending on the sending control's kind.
 */
#include "model/MessageWords.h"

#include "model/ControlIds.h"
#include "model/ControlMessages.h"
#include "model/FactoryTables.h"
#include "model/MessageTypes.h"
#include "model/ValueLookups.h"

namespace MessageWords
{
namespace
{
// The name of a number as the value box shows it; empty where the tables have none ("--").
juce::String nameOf(int number, int code, int mode, int cid)
{
    // For the kinds that inRange places between 2 and 4, the mode decides the name, so in the HUI
    // mode a knob's value reads as a HUI function.
    const auto kind = Defa::kindForCid(cid);
    // Other kinds use the table of the message's own type; the codes describe passes (9, 11, 12)
    // always give type ids 0 to 2 here.
    const auto name = inRange(kind, 2, 4) ? Defa::getName3(mode, kind, number, code)
                                          : Defa::ncpp(Defa::selForMsgType(code))[number];
    const auto trimmed = name.trim();
    // The tables mark unnamed entries with "--" (all of prog and pitch after primeNameTables), so
    // that mark counts as no name.
    return trimmed == "--" ? juce::String() : trimmed;
}

juce::String numbered(const juce::String& type, int number, int code, int mode, int cid)
{
    const auto name = nameOf(number, code, mode, cid);
    // For example, number 74 named "Sound Brightness" gives "CC 74 Sound Brightness"; with no name
    // it gives just "CC 74", with no trailing space.
    return type + " " + juce::String(number) + (name.isEmpty() ? "" : " " + name);
}

// Its size and first bytes: laid out in full, a long one would take the message thread a long
// time and make a line no one can read.
juce::String sysEx(const juce::MidiMessage& message)
{
    const auto size = message.getRawDataSize();
    // For a 262144-byte SysEx, shown is 8; each byte is written as two upper-case hex digits with
    // spaces between them, and " ..." follows because 8 < 262144.
    const auto shown = juce::jmin(size, sysExBytesShown);
    return "SysEx, " + juce::String(size) +
           " bytes: " + juce::String::toHexString(message.getRawData(), shown, 1).toUpperCase() +
           (shown < size ? " ..." : "");
}
} // namespace

juce::String describe(const juce::MidiMessage& message, int mode, int cid)
{
    const auto channel = ", channel " + juce::String(message.getChannel());
    // JUCE's isNoteOn is false for velocity 0 by default and isNoteOff is true for it, so a
    // note-on with velocity 0 reads as "off" here.
    if (message.isNoteOn())
        return numbered("Note", message.getNoteNumber(), 9, mode, cid) + " on" + channel + ", velocity " +
               juce::String(message.getVelocity());
    if (message.isNoteOff())
        return numbered("Note", message.getNoteNumber(), 9, mode, cid) + " off" + channel;
    if (message.isController())
        return numbered("CC", message.getControllerNumber(), 11, mode, cid) + channel + ", value " +
               juce::String(message.getControllerValue());
    if (message.isProgramChange())
        return numbered("Program", message.getProgramChangeNumber(), 12, mode, cid) + channel;
    // Pitch bend takes no name; its value is the 14-bit wheel position, 0 to 16383.
    if (message.isPitchWheel())
        return "Pitch Bend" + channel + ", value " + juce::String(message.getPitchWheelValue());
    if (message.isSysEx())
        return sysEx(message);
    // Any other message falls back to JUCE's own description.
    return message.getDescription();
}

juce::String line(const juce::MidiMessage& message, int mode, int cid)
{
    const auto words = describe(message, mode, cid);
    // A cid of 0 means no control of the shown map sends this message.
    if (cid != 0)
        return ControlMessages::controlName(cid) + ": " + words;
    return words + ". No control of the shown map sends this: the controller may still hold an earlier "
                   "map, which \"Send Data\" brings up to date.";
}
} // namespace MessageWords
