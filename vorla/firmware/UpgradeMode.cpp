/*
 * Puts a device into upgrade mode by sending it MIDI requests, and takes devices out of it with a
 * reset. The reset is sent only while this process holds the upgrade lock.
 */
#include "vorla/firmware/UpgradeMode.h"

#include "vorla/firmware/CommandPacket.h"
#include "vorla/firmware/DeviceHelpers.h"
#include "vorla/firmware/UpgradeMessages.h"

namespace vorla
{
namespace
{
bool needsShortRequest(int pid)
{
    // These ids also get the 8-byte request after each full one.
    return pid >= 101 && pid <= 104;
}
} // namespace

std::unique_ptr<MidiOut> sendUpgradeRequest(const juce::String& portName, int pid)
{
    auto& ports = MidiPorts::system();
    const auto index = ports.outputNames().indexOf(portName);
    if (index < 0)
        return nullptr;
    auto out = ports.openOutput(index);
    if (out == nullptr)
        return nullptr;

    // Two full rounds; the port is returned still open.
    for (int i = 0; i < 2; ++i)
    {
        out->sendMessageNow(makeFirmwareUpgradeRequest(pid));
        if (needsShortRequest(pid))
            out->sendMessageNow(makeFirmwareUpgradeRequestX(pid, 8));
    }
    return out;
}

void sendClosingReset(std::unique_ptr<UpgradeLock> held)
{
    UpgradeLock::Refusal refusal;
    // A lock handed in is reused. Otherwise it is taken here, and it is released when `lock` goes
    // out of scope on return.
    const auto lock = held != nullptr ? std::move(held) : UpgradeLock::tryAcquire("a closing reset", refusal);
    // The lock is held elsewhere or could not be made: nothing is sent.
    if (lock == nullptr)
        return;

    auto& ports = MidiPorts::system();
    const auto names = ports.outputNames();
    for (int i = 0; i < names.size(); ++i)
    {
        // Skips blank names and names that DeviceHelpers rejects.
        if (names[i].trim().isEmpty() || !DeviceHelpers::validDeviceName(names[i], true))
            continue;
        if (auto out = ports.openOutput(i))
            sendCommandPacket(*out, midiReset, CommandPacing::closingReset);
    }
}
} // namespace vorla
