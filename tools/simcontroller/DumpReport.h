#pragma once

#include "tools/simcontroller/DumpDecoder.h"

#include <juce_core/juce_core.h>

// The dumps a simulated controller received, as JSON for tests that run the program in another
// process: {"dumps": [{"productId", "modeIndex", "piano", "suExPiMo", "ud", "dataMessages",
// "faults", "shortestGapMs", "longestGapMs", "wallMs"}, ...]}. Records are the bytes as sent, in
// upper-case hex separated by blanks ("9F 09 08 00 F0"); faults are the names of DumpFault.
namespace DumpReport
{
juce::String faultName(DumpFault fault);

juce::var toJson(const std::vector<DecodedDump>& dumps);

// Replaces `file` in one step, so a reader never sees half a report.
bool write(const juce::File& file, const std::vector<DecodedDump>& dumps);
} // namespace DumpReport
