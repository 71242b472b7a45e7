#pragma once

#include "tools/simcontroller/SimulatedController.h"

#include <juce_core/juce_core.h>

// What a simulated controller received, as JSON for tests that run the program in another
// process: {"dumps": [{"productId", "modeIndex", "piano", "suExPiMo", "ud", "dataMessages",
// "faults", "shortestGapMs", "longestGapMs", "wallMs"}, ...], "upgrade": {"mode", "erased",
// "upgradeRequests", "connects", "erases", "packetsWritten", "resets", "flashSize", "flashHex",
// "faults", "writeMessages", "shortestPairGapMs"}}. Records are the bytes as sent, in upper-case hex
// separated by blanks ("9F 09 08 00 F0"); the flash is lower-case hex without blanks; faults are
// the names of DumpFault and UpgradeFault, the mode a name of SimulatedController::Mode.
namespace DumpReport
{
juce::String faultName(DumpFault fault);

juce::String upgradeFaultName(UpgradeFault fault);
juce::String modeName(SimulatedController::Mode mode);

juce::var toJson(const std::vector<DecodedDump>& dumps,
                 const SimulatedController::UpgradeState& upgrade = {});

// Replaces `file` in one step, so a reader never sees half a report.
bool write(const juce::File& file, const std::vector<DecodedDump>& dumps,
           const SimulatedController::UpgradeState& upgrade = {});
} // namespace DumpReport
