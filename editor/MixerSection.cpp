/*
 * Builds the device panel: the keyboard picture with an element over it, four pedal and wheel
 * elements, two knob pictures with their elements and four fixed transpose and octave elements.
 * The pedal, wheel and fixed elements each have a caption. The section listens to every element
 * and binds each one to the control in the current map whose id matches. Elements over pictures
 * are made transparent and get a tint while chosen. resized positions everything at fixed
 * coordinates shifted by one common offset, and hangs each caption beneath its element.
 */
#include "editor/MixerSection.h"

#include "BinaryData.h"
#include "device/Orbek.h"
#include "model/ControlMessages.h"

namespace
{
const juce::Colour selectedTint{0x706655a8};

// Every element sits at its drawing position shifted by one common offset; the keyboard and the
// pedal inputs are shifted a little further up.
constexpr int offsetX = 19;
// Applied to every y position; the keyboard row and pedal inputs also add keyboardRowShift.
constexpr int offsetY = -36;
constexpr int keyboardRowShift = -13;

constexpr int keyboardWidth = 675;
constexpr int keyboardHeight = 174;

// An element over a picture: fully transparent, without outline, tinted while selected.
void showPictureThrough(MappableButton& element)
{
    element.setColour(juce::TextButton::buttonColourId, juce::Colour(0x00000000));
    element.setColour(juce::ComboBox::outlineColourId, juce::Colour(0x00000000));
    element.setColour(juce::TextButton::buttonOnColourId, selectedTint);
}
} // namespace

MixerSection::MixerSection()
{
    keyboardPicture.setArtwork(Artwork::fromMemory(BinaryData::kbd3_png, BinaryData::kbd3_pngSize,
                                                   BinaryData::kbd3_2x_png, BinaryData::kbd3_2x_pngSize));
    addAndMakeVisible(keyboardPicture);
    // Added after its picture so the element is in front and receives the clicks.
    addElement(keyboardButton, ControlMessages::controlName(1));

    const std::array<const char*, 4> pedalTexts{"Sus", "Expr", "Pitch", "Mod"};
    // pedalCaptions and pedalButtons are index-aligned, which placeCaptionUnder in resized relies
    // on.
    for (size_t i = 0; i < pedalCaptions.size(); ++i)
        addCaption(pedalCaptions[i], pedalTexts[i]);
    for (size_t i = 0; i < pedalButtons.size(); ++i)
    {
        pedalButtons[i] = std::make_unique<MappableButton>("new button");
        // Pedals and wheels take control ids 2 to 5 in order.
        addElement(*pedalButtons[i], ControlMessages::controlName(2 + static_cast<int>(i)));
    }

    knobUpperPicture.setArtwork(Artwork::fromMemory(BinaryData::knoNor_png, BinaryData::knoNor_pngSize,
                                                    BinaryData::knoNor_2x_png,
                                                    BinaryData::knoNor_2x_pngSize));
    addAndMakeVisible(knobUpperPicture);
    knobLowerPicture.setArtwork(Artwork::fromMemory(BinaryData::monNor_png, BinaryData::monNor_pngSize,
                                                    BinaryData::monNor_2x_png,
                                                    BinaryData::monNor_2x_pngSize));
    addAndMakeVisible(knobLowerPicture);
    // The buttons are added after both knob pictures so they sit in front. The lower knob is
    // control 7 and the upper one control 6.
    addElement(knobLowerButton, ControlMessages::controlName(7));
    addElement(knobUpperButton, ControlMessages::controlName(6));

    const std::array<const char*, 4> fixedTexts{"Tran-", "Tran+", "Octa-", "Octa+"};
    const std::array<const char*, 4> fixedNames{"Transpose down", "Transpose up", "Octave down", "Octave up"};
    for (size_t i = 0; i < fixedCaptions.size(); ++i)
        addCaption(fixedCaptions[i], fixedTexts[i]);
    for (size_t i = 0; i < fixedButtons.size(); ++i)
    {
        fixedButtons[i] = std::make_unique<MappableButton>(juce::String());
        addElement(*fixedButtons[i], fixedNames[i]);
        // The fixed elements neither take clicks nor become enabled; they are only shown and
        // bound.
        fixedButtons[i]->setInterceptsMouseClicks(false, false);
        fixedButtons[i]->setEnabled(false);
    }

    setButtonTypes();
    setSize(600, 400);
}

void MixerSection::addCaption(juce::Label& caption, const juce::String& text)
{
    caption.setName("new label");
    caption.setText(text, juce::dontSendNotification);
    caption.setFont(juce::Font(15.0f, juce::Font::plain).withTypefaceStyle("Regular"));
    caption.setJustificationType(juce::Justification::centred);
    caption.setEditable(false, false, false);
    caption.setColour(juce::Label::textColourId, juce::Colours::black);
    caption.setColour(juce::Label::backgroundColourId, juce::Colour(0x00000000));
    addAndMakeVisible(caption);
}

void MixerSection::addElement(MappableButton& element, const juce::String& accessibleName)
{
    element.setTitle(accessibleName);
    // Read as chosen or not: the element's toggle state shows which control is being edited.
    element.setToggleable(true);
    element.addListener(this);
    addAndMakeVisible(element);
}

void MixerSection::setButtonTypes()
{
    // Elements are bound to the map that is current at construction.
    const auto map = Orbek::getInstance()->getCurrentMap();

    keyboardButton.setType(CtKind::piano);
    keyboardButton.setMapping(map.getControlById(1));
    showPictureThrough(keyboardButton);

    for (size_t i = 0; i < pedalButtons.size(); ++i)
    {
        pedalButtons[i]->setType(CtKind::pedalAndWheel);
        // Ids 2 to 5 match the accessible names given in the constructor.
        pedalButtons[i]->setMapping(map.getControlById(2 + static_cast<int>(i)));
        pedalButtons[i]->setColour(juce::TextButton::buttonOnColourId, selectedTint);
    }

    knobUpperButton.setType(CtKind::jogWheel);
    knobLowerButton.setType(CtKind::jogWheel);
    // The upper knob is bound to id 6 and the lower to id 7, matching the names given when they
    // were added.
    knobUpperButton.setMapping(map.getControlById(6));
    showPictureThrough(knobUpperButton);
    knobLowerButton.setMapping(map.getControlById(7));
    showPictureThrough(knobLowerButton);

    // No map holds ids 8 to 11: these elements stay without an assignment.
    for (size_t i = 0; i < fixedButtons.size(); ++i)
    {
        fixedButtons[i]->setMapping(map.getControlById(8 + static_cast<int>(i)));
        fixedButtons[i]->setColour(juce::TextButton::buttonOnColourId, selectedTint);
    }
}

void MixerSection::resized()
{
    // With the offsets, the picture sits at x = 19 + 258 - 30 = 247 and y = -13 - 36 + 118 - 15 =
    // 54, at 675 × 174.
    keyboardPicture.setBounds(offsetX + 258 - 30, keyboardRowShift + offsetY + 118 - 15, keyboardWidth,
                              keyboardHeight);
    // The element covers the whole picture, so any click on the keyboard chooses it.
    keyboardButton.setBounds(keyboardPicture.getBounds());

    // Sustain and expression pedal inputs.
    for (int i = 0; i < 2; ++i)
        pedalButtons[static_cast<size_t>(i)]->setBounds(offsetX + 705 + (30 + 84) * i,
                                                        offsetY + (keyboardRowShift + 294), 30, 28);
    // Pitch and modulation wheels.
    for (int i = 0; i < 2; ++i)
        pedalButtons[static_cast<size_t>(2 + i)]->setBounds(offsetX + 63 + (19 + 46) * i, offsetY + 258, 19,
                                                            49);

    // Top at -36 + 60 = 24, so it overlaps the lower knob, which starts at 62, by 1 px.
    knobUpperPicture.setBounds(offsetX + 65, offsetY + 60, 76, 39);
    knobUpperButton.setBounds(knobUpperPicture.getBounds());
    knobLowerPicture.setBounds(offsetX + 65, offsetY + 98, 76, 37);
    knobLowerButton.setBounds(knobLowerPicture.getBounds());

    for (size_t i = 0; i < fixedButtons.size(); ++i)
    {
        const bool up = i % 2 == 1;
        const bool octave = i >= 2;
        // Index bit 0 picks the column and i ≥ 2 the row. Tran- is at (79, 123), Tran+ at (143,
        // 123), Octa- at (79, 163) and Octa+ at (143, 163).
        fixedButtons[i]->setBounds(offsetX + (up ? 124 : 60), offsetY + (octave ? 199 : 159), 25, 25);
    }

    for (size_t i = 0; i < pedalCaptions.size(); ++i)
        placeCaptionUnder(pedalCaptions[i], *pedalButtons[i]);
    for (size_t i = 0; i < fixedCaptions.size(); ++i)
        placeCaptionUnder(fixedCaptions[i], *fixedButtons[i]);
}

void MixerSection::placeCaptionUnder(juce::Label& caption, const juce::Component& element)
{
    // A 40 px caption centred under the element, starting on its last pixel row. The sustain input
    // at x 724–754, bottom 273 gets a caption at (719, 272).
    caption.setBounds((element.getX() + element.getRight()) / 2 - 20, element.getBottom() - 1, 40, 13);
}
