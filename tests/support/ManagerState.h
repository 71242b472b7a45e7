#pragma once

#include "device/Orbek.h"
#include "model/DeviceRecord.h"
#include "tests/support/RecordBytes.h"

// What a load may change in the device manager: the maps, the device record and the product id.
// Taken before and after an input to show that a refused input changed nothing.
struct ManagerState
{
    juce::String modes;
    PianoRecord keyboard;
    PedalRecords pedals;
    KnobRecords knobs;
    int pid;

    static ManagerState take(Orbek& orbek)
    {
        return {orbek.getModes().toXmlString(), piano, suExPiMo, ud, orbek.getPID()};
    }

    juce::String recordText() const
    {
        auto text = hexOf(keyboard);
        for (const auto& r : pedals)
            text << "\n" << hexOf(r);
        for (const auto& r : knobs)
            text << "\n" << hexOf(r);
        return text;
    }

    // Empty when both are the same; else what differs, both ways.
    juce::String differenceFrom(const ManagerState& o) const
    {
        if (modes != o.modes)
            return "maps:\n" + modes + "\n---\n" + o.modes;
        if (!(keyboard == o.keyboard && pedals == o.pedals && knobs == o.knobs))
            return "device record:\n" + recordText() + "\n---\n" + o.recordText();
        return pid == o.pid ? juce::String() : "product id";
    }

    bool operator==(const ManagerState& o) const { return differenceFrom(o).isEmpty(); }
};
