/*
 * Checks how the dump report turns decoded dumps and the simulated controller's upgrade state into
 * JSON: each dump's fields, records and faults, the file it writes, and a name for every fault and
 * mode. Most tests share one fixed dump from keyboardOnChannel16. Records come out as uppercase
 * hex with spaces, while the upgrade flash comes out as lowercase hex without them.
 */
#include "tools/simcontroller/DumpReport.h"

#include <gtest/gtest.h>

namespace
{
// A dump whose keyboard status 0x9F has channel nibble F, with four six-byte records in suExPiMo
// and two five-byte ones in ud. firstMs and lastMs are 75.5 ms apart, the wallMs that the first
// test expects.
DecodedDump keyboardOnChannel16()
{
    DecodedDump dump;
    dump.productId = 143;
    dump.modeIndex = 1;
    dump.piano = {0x9F, 0x09, 0x08, 0x00, 0xF0};
    dump.suExPiMo = {{{0x0B, 0xB0, 0x40, 0x00, 0x7F, 0xF0},
                      {0x0B, 0xB0, 0x0B, 0x00, 0x7F, 0xF0},
                      {0x0E, 0xE0, 0x00, 0x00, 0x7F, 0xAA},
                      {0x0B, 0xB0, 0x01, 0x00, 0x7F, 0xAA}}};
    dump.ud = {{{0x0B, 0xB0, 0x0A, 0x40, 0x00}, {0x0B, 0xB0, 0x0A, 0x40, 0x00}}};
    dump.dataMessages = 37;
    dump.faults = {DumpFault::pauseTooShort, DumpFault::endMessage};
    dump.firstMs = 1000.0;
    dump.lastMs = 1075.5;
    dump.shortestGapMs = 1.5;
    dump.longestGapMs = 2.25;
    return dump;
}
} // namespace

TEST(DumpReport, ReportsEveryDumpWithItsRecordsAsSentAndItsFaults)
{
    // A default DecodedDump comes first, so an empty dump still counts as an entry and the
    // fixture's dump sits at index 1.
    const auto json = DumpReport::toJson({DecodedDump{}, keyboardOnChannel16()});
    const auto* dumps = json["dumps"].getArray();
    ASSERT_NE(dumps, nullptr);
    ASSERT_EQ(dumps->size(), 2);

    const auto& d = dumps->getReference(1);
    EXPECT_EQ(static_cast<int>(d["productId"]), 143);
    EXPECT_EQ(static_cast<int>(d["modeIndex"]), 1);
    EXPECT_EQ(d["piano"].toString(), "9F 09 08 00 F0");
    ASSERT_EQ(d["suExPiMo"].size(), 4);
    EXPECT_EQ(d["suExPiMo"][0].toString(), "0B B0 40 00 7F F0");
    // The third record is given with six bytes but reported with five, its last byte AA gone,
    // while the first keeps all six.
    EXPECT_EQ(d["suExPiMo"][2].toString(), "0E E0 00 00 7F") << "the wheels' records travel with five bytes";
    ASSERT_EQ(d["ud"].size(), 2);
    EXPECT_EQ(d["ud"][1].toString(), "0B B0 0A 40 00");
    EXPECT_EQ(static_cast<int>(d["dataMessages"]), 37);
    ASSERT_EQ(d["faults"].size(), 2);
    EXPECT_EQ(d["faults"][0].toString(), "pauseTooShort");
    EXPECT_EQ(d["faults"][1].toString(), "endMessage");
    EXPECT_DOUBLE_EQ(static_cast<double>(d["shortestGapMs"]), 1.5);
    EXPECT_DOUBLE_EQ(static_cast<double>(d["longestGapMs"]), 2.25);
    // wallMs is lastMs minus firstMs: 1075.5 - 1000 = 75.5.
    EXPECT_DOUBLE_EQ(static_cast<double>(d["wallMs"]), 75.5);
}

TEST(DumpReport, EveryFaultHasAName)
{
    // Pairs each DumpFault with the exact text the report must use for it.
    const std::pair<DumpFault, const char*> names[] = {{DumpFault::startMessage, "startMessage"},
                                                       {DumpFault::messageCount, "messageCount"},
                                                       {DumpFault::dataOutOfRange, "dataOutOfRange"},
                                                       {DumpFault::endMessage, "endMessage"},
                                                       {DumpFault::pauseTooShort, "pauseTooShort"}};
    for (const auto& [fault, name] : names)
        EXPECT_EQ(DumpReport::faultName(fault), name);
}

TEST(DumpReport, WritesAFileThatReadsBackAsTheSameReport)
{
    const juce::TemporaryFile temp(".json");
    const std::vector<DecodedDump> dumps{keyboardOnChannel16()};

    // An empty report is written first, so the second write has to replace an existing file.
    ASSERT_TRUE(DumpReport::write(temp.getFile(), {}));
    ASSERT_TRUE(DumpReport::write(temp.getFile(), dumps)) << "an existing report is replaced";

    const auto read = juce::JSON::parse(temp.getFile());
    // Both sides go through JSON::toString, so only content is compared, not layout.
    EXPECT_EQ(juce::JSON::toString(read), juce::JSON::toString(DumpReport::toJson(dumps)));
}

TEST(DumpReport, ReportsWhatTheControllerSawInUpgradeMode)
{
    SimulatedController::UpgradeState upgrade;
    upgrade.mode = SimulatedController::Mode::upgrade;
    upgrade.upgradeRequests = 1;
    upgrade.connects = 1;
    upgrade.erases = 1;
    upgrade.packetsWritten = 2;
    upgrade.resets = 3;
    upgrade.erased = true;
    upgrade.flash = {0x00, 0xAB, 0x7F};
    upgrade.faults = {UpgradeFault::badChecksum, UpgradeFault::counterOutOfOrder};
    upgrade.writeTiming.messages = 1060;
    upgrade.writeTiming.shortestPairGapMs = 1.25;

    // No dumps are given, so "dumps" must be an empty array while "upgrade" carries the state.
    const auto json = DumpReport::toJson({}, upgrade);
    const auto& u = json["upgrade"];
    EXPECT_EQ(u["mode"].toString(), "upgrade");
    EXPECT_EQ(static_cast<int>(u["upgradeRequests"]), 1);
    EXPECT_EQ(static_cast<int>(u["connects"]), 1);
    EXPECT_EQ(static_cast<int>(u["erases"]), 1);
    EXPECT_EQ(static_cast<int>(u["packetsWritten"]), 2);
    EXPECT_EQ(static_cast<int>(u["resets"]), 3);
    EXPECT_TRUE(static_cast<bool>(u["erased"]));
    // flashSize is the byte count of flash, here 3.
    EXPECT_EQ(static_cast<int>(u["flashSize"]), 3);
    // {0x00, 0xAB, 0x7F} becomes "00ab7f", lowercase and without spaces, unlike the dumps'
    // records.
    EXPECT_EQ(u["flashHex"].toString(), "00ab7f");
    ASSERT_EQ(u["faults"].size(), 2);
    EXPECT_EQ(u["faults"][0].toString(), "badChecksum");
    EXPECT_EQ(u["faults"][1].toString(), "counterOutOfOrder");
    EXPECT_EQ(static_cast<int>(u["writeMessages"]), 1060);
    EXPECT_DOUBLE_EQ(static_cast<double>(u["shortestPairGapMs"]), 1.25);
    EXPECT_EQ(json["dumps"].size(), 0);
}

TEST(DumpReport, NamesEveryUpgradeFaultAndMode)
{
    juce::StringArray names;
    // Every integer from 0 to the last enumerator is cast, so these loops expect enumerators
    // numbered from zero without gaps.
    for (int f = 0; f <= static_cast<int>(UpgradeFault::wrongUpgradeId); ++f)
        names.add(DumpReport::upgradeFaultName(static_cast<UpgradeFault>(f)));
    for (int m = 0; m <= static_cast<int>(SimulatedController::Mode::absent); ++m)
        names.add(DumpReport::modeName(static_cast<SimulatedController::Mode>(m)));
    names.removeEmptyStrings();
    names.removeDuplicates(false);
    // Empty names and repeats (compared case-sensitively) are removed first, so a missing or
    // shared name drops the count below 14.
    EXPECT_EQ(names.size(), 14);
}
