/*
 * Holds a control mode as an int, with its protocol, the number the device receives for it, and
 * its name and slug.
 */
#pragma once

#include <juce_core/juce_core.h>

// A control mode: one of the eleven DAW profiles of the controller.
class CtMode
{
public:
    enum ID
    {
        nuendo = 0,
        cubase = 1,
        logic = 2,
        samplitude = 3,
        abletonLive = 4,
        proTools = 5,
        userDefined = 6,
        reaper = 7,
        studioOne = 8,
        reason = 9,
        bitwig = 10
    };

    static constexpr int numModes = 11;

    CtMode() = default;
    CtMode(const int& id) : modeId(id) {}
    CtMode(const ID& id) : modeId(static_cast<int>(id)) {}
    explicit CtMode(const juce::String& slug);

    int getType() const { return modeId; }
    operator int() const { return modeId; }

    // Pro Tools is the only mode with protocol 1 (HUI); every other mode is protocol 0 and counts
    // as Mackie Control.
    int getProtocol() const { return modeId == proTools ? 1 : 0; }
    bool isMack() const { return getProtocol() == 0; }
    bool isHUI() const { return getProtocol() == 1; }

    // The number the device receives for this mode.
    std::uint8_t getIndex() const { return static_cast<std::uint8_t>(modeId + 1); }

    juce::String getName() const { return nameForType(modeId); }
    juce::String getSlug() const { return slugForType(modeId); }

    static juce::String nameForType(int id);
    static juce::String slugForType(int id);

private:
    // A default-constructed mode is Cubase, the same mode an unknown slug falls back to.
    int modeId = cubase;
};

inline bool isUsdf(CtMode mode)
{
    // True only for the User Defined mode.
    return mode.getType() == CtMode::userDefined;
}
