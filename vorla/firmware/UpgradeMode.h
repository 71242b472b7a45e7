#pragma once

#include "device/MidiPorts.h"
#include "vorla/firmware/UpgradeLock.h"

#include <memory>

namespace vorla
{
// Opens the named ordinary output (exact name, first match) and sends the upgrade request twice,
// each followed by the short request for product ids 101 to 104. Returns the still-open port (the
// caller waits 1300 ms and then drops it), or null when it did not open (nothing was sent).
std::unique_ptr<MidiOut> sendUpgradeRequest(const juce::String& portName, int pid);

// Sends the reset command on every upgrade port, so that no device stays in upgrade mode, then lets
// go of the upgrade lock. Without `held` it takes the lock for the moment; when another upgrade
// holds it, it sends nothing: that upgrade's device may be mid-write, and its own closing reset
// follows.
void sendClosingReset(std::unique_ptr<UpgradeLock> held = nullptr);
} // namespace vorla
