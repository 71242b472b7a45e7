#pragma once

#include <juce_core/juce_core.h>

namespace vorla::UpgradeHelpers
{
// The wizard's steps: connect, erase, activate, select the firmware, upgrade.
extern const int numSteps;

// The maker's website, where the firmware files can be downloaded by hand.
extern const char* const makerWebsite;

// Inverts a flag for its lifetime.
class ScopedFlag
{
public:
    explicit ScopedFlag(bool& f) : flag(f) { flag = !flag; }
    ~ScopedFlag() { flag = !flag; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;

private:
    bool& flag;
};

// The text of a step's button (step index 0 to 4); the fourth step depends on the online mode.
juce::String buttonNameForStep(int step, bool onlineMode);

// What the user does in a step (step index 0 to 4); empty for any other index.
juce::String descriptionForStep(int step, bool onlineMode);
} // namespace vorla::UpgradeHelpers
