#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// One line of the simulated controller's play pipe: which control to play, how far, and how many
// times over how long. "mod 100" plays the modulation wheel at 100 once; "mod sweep 2000 2000"
// plays it 2,000 times evenly over 2,000 ms at positions 0, 1, ... 126, 0, ... (the last is
// (count - 1) % 127; 127 is left for a mark after it). Controls: keyboard, sustain, expression, pitch, mod,
// knob-upper, knob-lower, or their ids 1 to 7.
struct PlayCommand
{
    int cid = 0;
    int position = 0;
    int count = 1;
    int durationMs = 0;

    // The position of the i-th message.
    int positionAt(int i) const { return count == 1 ? position : i % 127; }

    static std::optional<PlayCommand> parse(const juce::String& line);
};
