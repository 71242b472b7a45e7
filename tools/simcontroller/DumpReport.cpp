/*
 * Turns the dumps a simulated controller decoded, and its upgrade state, into one JSON object, and
 * writes that object to a file. toJson builds the top object from one dumpToJson per dump and one
 * upgradeToJson. The name functions turn each enum value into the string the report carries. write
 * serialises the object with juce::JSON into a temporary file, which then replaces the target.
 */
#include "tools/simcontroller/DumpReport.h"

namespace DumpReport
{
namespace
{
// Each of the first count elements becomes two upper-case hex digits, zero-padded, and the results
// are joined by single spaces. For bytes {0x9F, 0x09} and count 2 the result is "9F 09". The
// caller must keep count within the elements the container holds.
template <typename Bytes> juce::String hex(const Bytes& bytes, size_t count)
{
    juce::StringArray parts;
    for (size_t i = 0; i < count; ++i)
        parts.add(juce::String::toHexString(static_cast<int>(bytes[i])).paddedLeft('0', 2).toUpperCase());
    return parts.joinIntoString(" ");
}

juce::var dumpToJson(const DecodedDump& dump)
{
    // The pitch and modulation wheel records travel without their sixth byte.
    constexpr size_t pedalBytesSent[] = {6, 6, 5, 5};

    juce::Array<juce::var> pedals;
    // Index i picks the byte count for the i-th pedal record, so this loop relies on suExPiMo
    // holding no more records than pedalBytesSent has entries.
    for (size_t i = 0; i < dump.suExPiMo.size(); ++i)
        pedals.add(hex(dump.suExPiMo[i], pedalBytesSent[i]));

    juce::Array<juce::var> knobs;
    for (const auto& record : dump.ud)
        knobs.add(hex(record, record.size()));

    juce::Array<juce::var> faults;
    for (auto f : dump.faults)
        faults.add(faultName(f));

    // The DynamicObject is handed to the var returned at the end, which holds it by reference
    // count, so no delete follows.
    auto* object = new juce::DynamicObject();
    object->setProperty("productId", dump.productId);
    object->setProperty("modeIndex", dump.modeIndex);
    object->setProperty("piano", hex(dump.piano, dump.piano.size()));
    object->setProperty("suExPiMo", pedals);
    object->setProperty("ud", knobs);
    object->setProperty("dataMessages", dump.dataMessages);
    object->setProperty("faults", faults);
    object->setProperty("shortestGapMs", dump.shortestGapMs);
    object->setProperty("longestGapMs", dump.longestGapMs);
    object->setProperty("wallMs", dump.wallMs());
    return juce::var(object);
}

juce::var upgradeToJson(const SimulatedController::UpgradeState& upgrade)
{
    juce::Array<juce::var> faults;
    for (auto f : upgrade.faults)
        faults.add(upgradeFaultName(f));

    auto* object = new juce::DynamicObject();
    object->setProperty("mode", modeName(upgrade.mode));
    object->setProperty("erased", upgrade.erased);
    object->setProperty("upgradeRequests", upgrade.upgradeRequests);
    object->setProperty("connects", upgrade.connects);
    object->setProperty("erases", upgrade.erases);
    object->setProperty("packetsWritten", upgrade.packetsWritten);
    object->setProperty("resets", upgrade.resets);
    // flashSize is the byte count. flashHex writes the same bytes through toHexString with group
    // size 0, which puts no separators between them, so the string is twice flashSize characters
    // long.
    object->setProperty("flashSize", static_cast<int>(upgrade.flash.size()));
    object->setProperty("flashHex", juce::String::toHexString(upgrade.flash.data(),
                                                              static_cast<int>(upgrade.flash.size()), 0));
    object->setProperty("faults", faults);
    // Only two fields of writeTiming reach the report: the number of write messages and the
    // shortest gap over pairs.
    object->setProperty("writeMessages", upgrade.writeTiming.messages);
    object->setProperty("shortestPairGapMs", upgrade.writeTiming.shortestPairGapMs);
    return juce::var(object);
}
} // namespace

// Returns the camel-case name of each DumpFault. A value outside the listed cases falls out of the
// switch and yields an empty string.
juce::String faultName(DumpFault fault)
{
    switch (fault)
    {
    case DumpFault::startMessage:
        return "startMessage";
    case DumpFault::messageCount:
        return "messageCount";
    case DumpFault::dataOutOfRange:
        return "dataOutOfRange";
    case DumpFault::endMessage:
        return "endMessage";
    case DumpFault::pauseTooShort:
        return "pauseTooShort";
    }
    return {};
}

// Same scheme for UpgradeFault: one name per enumerator, and an empty string for any other value.
juce::String upgradeFaultName(UpgradeFault fault)
{
    switch (fault)
    {
    case UpgradeFault::notNibbleStatus:
        return "notNibbleStatus";
    case UpgradeFault::badNibble:
        return "badNibble";
    case UpgradeFault::badPreamble:
        return "badPreamble";
    case UpgradeFault::badHeader:
        return "badHeader";
    case UpgradeFault::unknownCommand:
        return "unknownCommand";
    case UpgradeFault::badChecksum:
        return "badChecksum";
    case UpgradeFault::badParameter:
        return "badParameter";
    case UpgradeFault::counterOutOfOrder:
        return "counterOutOfOrder";
    case UpgradeFault::writeWithoutErase:
        return "writeWithoutErase";
    case UpgradeFault::wrongUpgradeId:
        return "wrongUpgradeId";
    }
    return {};
}

// The mode names here are the strings that appear under "mode" in the upgrade object.
juce::String modeName(SimulatedController::Mode mode)
{
    switch (mode)
    {
    case SimulatedController::Mode::ordinary:
        return "ordinary";
    case SimulatedController::Mode::restarting:
        return "restarting";
    case SimulatedController::Mode::upgrade:
        return "upgrade";
    case SimulatedController::Mode::absent:
        return "absent";
    }
    return {};
}

// Each dump becomes one element of "dumps", in the order given. The upgrade object is always
// present; it is built from a default UpgradeState when the caller passes none.
juce::var toJson(const std::vector<DecodedDump>& dumps, const SimulatedController::UpgradeState& upgrade)
{
    juce::Array<juce::var> list;
    for (const auto& d : dumps)
        list.add(dumpToJson(d));

    auto* report = new juce::DynamicObject();
    report->setProperty("dumps", list);
    report->setProperty("upgrade", upgradeToJson(upgrade));
    return juce::var(report);
}

// The text goes first into a TemporaryFile beside the target. If that write fails, the function
// returns false and the target is untouched. Otherwise it returns the result of moving the
// temporary file over the target.
bool write(const juce::File& file, const std::vector<DecodedDump>& dumps,
           const SimulatedController::UpgradeState& upgrade)
{
    juce::TemporaryFile temp(file);
    if (!temp.getFile().replaceWithText(juce::JSON::toString(toJson(dumps, upgrade))))
        return false;
    return temp.overwriteTargetFileWithTemporary();
}
} // namespace DumpReport
