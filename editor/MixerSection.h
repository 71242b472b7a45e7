#pragma once

#include "editor/Artwork.h"
#include "editor/MappableButton.h"

#include <array>

// The picture of the controller inside the editor: the keyboard, the pedal inputs, the two wheels,
// the knob (two controls, its upper and lower half) and the transpose and octave buttons. Each of the
// seven controls of a map is covered by a MappableButton bound to the current map; the transpose and
// octave elements are shown disabled. The editor listens to the elements and decides the selection.
class MixerSection : public juce::Component, public juce::Button::Listener
{
public:
    MixerSection();
    ~MixerSection() override = default;

    // Binds every element to the map that is current now.
    void setButtonTypes();

    ArtworkComponent& getKeyboardPicture() { return keyboardPicture; }

    void paint(juce::Graphics&) override {}
    void resized() override;
    void buttonClicked(juce::Button*) override {}

private:
    void addCaption(juce::Label& caption, const juce::String& text);
    void addElement(MappableButton& element, const juce::String& accessibleName);
    static void placeCaptionUnder(juce::Label& caption, const juce::Component& element);

    ArtworkComponent keyboardPicture{"new imgcomp"};
    MappableButton keyboardButton{"new button"};
    // Sustain pedal input, expression pedal input, pitch wheel, modulation wheel.
    std::array<juce::Label, 4> pedalCaptions;
    std::array<std::unique_ptr<MappableButton>, 4> pedalButtons;
    ArtworkComponent knobUpperPicture{"imgcomp"};
    ArtworkComponent knobLowerPicture{"imgcomp"};
    MappableButton knobUpperButton{"new button"};
    MappableButton knobLowerButton{"new button"};
    // Transpose down, transpose up, octave down, octave up.
    std::array<juce::Label, 4> fixedCaptions;
    std::array<std::unique_ptr<MappableButton>, 4> fixedButtons;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MixerSection)
};
