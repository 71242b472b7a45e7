/*
 * Builds the seven ControlSends of a device record and matches incoming messages back to a control
 * id. fromRecord takes each record's type code, status-byte channel and number byte. controlFor
 * compares a message's high nibble, channel and first data byte against that list, trying the
 * keyboard last.
 */
#include "model/ControlMessages.h"

#include "model/ControlIds.h"
#include "model/CtMode.h"

namespace ControlMessages
{
namespace
{
ControlSends fromStatus(int cid, int code, std::uint8_t status, int number)
{
    // The low nibble of a status byte is the channel minus one, so status 0xB2 gives channel 3.
    return {cid, code, (status & 0x0F) + 1, number};
}

int codeOf(const juce::MidiMessage& message)
{
    // High nibble of the status byte. A note-off (8) is folded into 9, so it matches the same
    // controls as a note-on.
    const auto code = message.getRawData()[0] >> 4;
    return code == 8 ? 9 : code;
}

bool numberMatches(const ControlSends& control, const juce::MidiMessage& message)
{
    // A number of -1, used for the keyboard, or a pitch-bend code matches whatever data byte the
    // message carries.
    if (control.number < 0 || control.code == 14)
        return true;
    return message.getRawData()[1] == control.number;
}
} // namespace

ControlSendsList fromRecord(const PianoRecord& piano, const PedalRecords& pedals, const KnobPair& knob,
                            int mode)
{
    ControlSendsList controls;
    // The keyboard's code is fixed at 9 and its number at -1; only its channel is read from the
    // record.
    controls[0] = fromStatus(1, 9, piano[0], -1);
    for (size_t i = 0; i < pedals.size(); ++i)
    {
        const auto& record = pedals[i];
        // Pedal records keep the type code in the low nibble of byte 0, the status in byte 1 and
        // the number in byte 2. Record i becomes control id 2 + i at list slot 1 + i.
        controls[1 + i] = fromStatus(static_cast<int>(2 + i), record[0] & 0x0F, record[1], record[2]);
    }
    for (size_t i = 0; i < knob.size(); ++i)
    {
        const auto& record = knob[i];
        // Knob records hold the type code as the whole of byte 0, unmasked, unlike the pedal
        // records.
        controls[5 + i] = fromStatus(static_cast<int>(6 + i), record[0], record[1], record[2]);
        if (CtMode(mode).isHUI())
            controls[5 + i].channel = 1;
    }
    return controls;
}

ControlSendsList fromProcessRecord(int mode)
{
    return fromRecord(piano, suExPiMo, {ud[0], ud[1]}, mode);
}

int controlFor(const ControlSendsList& controls, const juce::MidiMessage& message)
{
    // Requiring at least two bytes guarantees that the data byte numberMatches reads exists.
    if (message.getRawDataSize() < 2 || message.isSysEx())
        return 0;
    const auto code = codeOf(message);
    const auto channel = message.getChannel();

    const auto matches = [&](const ControlSends& control)
    { return control.code == code && control.channel == channel && numberMatches(control, message); };

    // Every non-keyboard control is tried first, in list order, so a note that the keyboard could
    // also claim goes to a control with its own number.
    for (const auto& control : controls)
        if (!controlIsPiano(control.cid) && matches(control))
            return control.cid;
    return matches(controls[0]) ? controls[0].cid : 0;
}

juce::String controlName(int cid)
{
    static const char* const names[] = {"Keyboard",        "Sustain pedal input", "Expression pedal input",
                                        "Pitch wheel",     "Modulation wheel",    "Knob, upper half",
                                        "Knob, lower half"};
    // Ids outside 1 to 7 give an empty name instead of indexing past the table.
    return inRange(cid, 1, 7) ? names[cid - 1] : "";
}
} // namespace ControlMessages
