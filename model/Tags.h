#pragma once

#include <juce_core/juce_core.h>

// Names of the tree types and properties of the mapping documents, the settings and the files.
namespace Tags
{
inline const juce::Identifier modes{"modes"};
inline const juce::Identifier map{"map"};
inline const juce::Identifier mode{"mode"};
inline const juce::Identifier name{"name"};
inline const juce::Identifier controls{"controls"};
inline const juce::Identifier control{"control"};
inline const juce::Identifier id{"id"};
inline const juce::Identifier kind{"kind"};
inline const juce::Identifier type{"type"};
inline const juce::Identifier chan{"chan"};
inline const juce::Identifier value{"value"};
inline const juce::Identifier cvva{"curve"};
inline const juce::Identifier ocva{"octave"};
inline const juce::Identifier tranva{"transposition"};
inline const juce::Identifier susva{"sustain"};
inline const juce::Identifier cwva{"clockwise"};
inline const juce::Identifier pid{"pid"};
// On the "modes" tree of the settings: 2 when every map's "value" says what the controller is sent.
inline const juce::Identifier format{"format"};
} // namespace Tags
