/*
 * Converts between a map's controls and the process-wide device record, in both directions. write
 * starts from the factory record and overwrites the bytes each of the seven control ids owns: the
 * keyboard record, the pedal and wheel records, or the knob records. read checks every byte
 * against what write can produce and builds one control per id, giving up on the whole map at the
 * first byte that fails.
 */
#include "device/MapRecord.h"

#include "model/ControlIds.h"
#include "model/CtKind.h"
#include "model/CtType.h"
#include "model/MessageTypes.h"
#include "model/Tags.h"

namespace MapRecord
{
namespace
{
// The factory octave and transposition code: "0".
constexpr int factoryCode = 8;

int byteOf(const juce::ValueTree& control, const juce::Identifier& property, int fallback)
{
    // Keeps the low eight bits, so 300 becomes 44 and -1 becomes 255.
    return static_cast<int>(control.getProperty(property, fallback)) & 0xFF;
}

bool isCode(int code)
{
    return Defa::selForMsgType(code) >= 0;
}

// The attribute a pair of level bytes encodes: 1 for (on, 0), 0 for (0, on), -1 for anything else.
int levelsFlag(std::uint8_t first, std::uint8_t second, std::uint8_t on)
{
    if (first == on && second == 0)
        return 1;
    if (first == 0 && second == on)
        return 0;
    return -1;
}

juce::ValueTree controlFor(int cid, int code, int chan, int value)
{
    juce::ValueTree control(Tags::control);
    control.setProperty(Tags::id, cid, nullptr);
    control.setProperty(Tags::kind, CtKind::slugForType(Defa::kindForCid(cid)), nullptr);
    control.setProperty(Tags::type, Defa::getMstyStr(code), nullptr);
    control.setProperty(Tags::chan, chan, nullptr);
    control.setProperty(Tags::value, value, nullptr);
    return control;
}
} // namespace

void write(const CtMap& map)
{
    // Starting from the factory record keeps the result independent of what the record held
    // before; bytes no branch below writes keep their factory values.
    restoreFactoryRecord();

    for (int cid = 1; cid <= 7; ++cid)
    {
        const auto aid = static_cast<size_t>(mappCid2Aid(cid));
        const auto c = map.getControlById(cid);
        const auto code = Defa::getMstyForSel(CtType(c[Tags::type].toString()));
        // Channels run 1 to 16 in the map and 0 to 15 in the record; a missing channel reads as 1
        // and gives 0.
        const int ch = static_cast<int>(c.getProperty(Tags::chan, 1)) - 1;
        const auto v = static_cast<std::uint8_t>(byteOf(c, Tags::value, 0));

        if (controlIsPiano(cid))
        {
            setLowNibble(piano[0], ch);
            piano[1] = static_cast<std::uint8_t>(byteOf(c, Tags::ocva, factoryCode));
            piano[2] = static_cast<std::uint8_t>(byteOf(c, Tags::tranva, factoryCode));
            piano[3] = static_cast<std::uint8_t>(byteOf(c, Tags::cvva, 0));
        }
        else if (controlIsPedalOrWheel(cid))
        {
            auto& record = suExPiMo[aid];
            setLowNibble(record[0], code);
            // High nibble the message-type code, low nibble the channel: code 3 on channel 3 gives
            // (3 << 4) | 2 = 0x32, which read splits back into both.
            record[1] = static_cast<std::uint8_t>((code << 4) | (ch & 0x0F));
            record[2] = v;
            if (cid == 2)
                writeSustainLevels(record, c.getProperty(Tags::susva, 0));
        }
        else
        {
            auto& record = ud[aid];
            record[0] = static_cast<std::uint8_t>(code);
            record[1] = static_cast<std::uint8_t>((code << 4) | (ch & 0x0F));
            record[2] = v;
            if (controlHasClockwise(cid))
                writeClockwiseLevels(record, c.getProperty(Tags::cwva, 1));
        }
    }
}

juce::ValueTree read(const PianoRecord& keys, const PedalRecords& pedals, const KnobPair& knob, CtMode mode)
{
    juce::ValueTree map(Tags::map);
    map.setProperty(Tags::mode, mode.getSlug(), nullptr);
    map.setProperty(Tags::name, mode.getName(), nullptr);
    auto controls = map.getOrCreateChildWithName(Tags::controls, nullptr);

    // The keyboard record must have 9 as the high nibble of its first byte, octave and
    // transposition codes checked against 4 and 16, and a curve value no higher than 6.
    if (keys[0] >> 4 != 9 || !inRange(keys[1], 4, 16) || !inRange(keys[2], 4, 16) || keys[3] > 6)
        return {};
    // The channel is the low nibble plus one: a first byte of 0x93 gives channel 4.
    auto keyboard = controlFor(1, 9, (keys[0] & 0x0F) + 1, 0);
    keyboard.setProperty(Tags::ocva, keys[1], nullptr);
    keyboard.setProperty(Tags::tranva, keys[2], nullptr);
    keyboard.setProperty(Tags::cvva, keys[3], nullptr);
    controls.appendChild(keyboard, nullptr);

    for (int cid = 2; cid <= 5; ++cid)
    {
        const auto& record = pedals[static_cast<size_t>(mappCid2Aid(cid))];
        // Pedal records keep the code in the low nibble of byte 0 and repeat it in the high nibble
        // of byte 1; write sets both together, so they must agree.
        const int code = record[0] & 0x0F;
        if (!isCode(code) || record[1] >> 4 != code || record[2] > 127)
            return {};
        auto control = controlFor(cid, code, (record[1] & 0x0F) + 1, record[2]);
        if (cid == 2)
        {
            // Only (127, 0) and (0, 127) are accepted; any other pair rejects the whole record.
            const auto sustain = levelsFlag(record[3], record[4], 127);
            if (sustain < 0)
                return {};
            control.setProperty(Tags::susva, sustain, nullptr);
        }
        controls.appendChild(control, nullptr);
    }

    for (int cid = 6; cid <= 7; ++cid)
    {
        const auto& record = knob[static_cast<size_t>(mappCid2Aid(cid))];
        // Knob records hold the whole code in byte 0, unlike the pedals.
        if (!isCode(record[0]) || record[1] >> 4 != record[0] || record[2] > 127)
            return {};
        auto control = controlFor(cid, record[0], (record[1] & 0x0F) + 1, record[2]);
        if (controlHasClockwise(cid))
        {
            // Clockwise levels use 64 as the on value: (64, 0) reads as 1, (0, 64) as 0.
            const auto clockwise = levelsFlag(record[3], record[4], 64);
            if (clockwise < 0)
                return {};
            control.setProperty(Tags::cwva, clockwise, nullptr);
        }
        controls.appendChild(control, nullptr);
    }
    return map;
}
} // namespace MapRecord
