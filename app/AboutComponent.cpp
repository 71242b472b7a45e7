/*
 * Builds the about box: four children are styled once in the constructor and placed at fixed pixel
 * positions in resized(), over a 500 by 278 area filled with a dark colour. The three labels share
 * styleLabel for their text, font, alignment and light colours.
 */
#include "app/AboutComponent.h"

namespace
{
const juce::Colour backgroundColour{0xff222222};
const juce::Colour textColour{0xffeeeeee};

void styleLabel(juce::Label& label, const juce::String& text, const juce::Font& font,
                juce::Justification justification)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(font);
    label.setJustificationType(justification);
    label.setEditable(false, false, false);
    label.setColour(juce::Label::textColourId, textColour);
    label.setColour(juce::TextEditor::textColourId, textColour);
    // A transparent editor background, so any editor a label shows keeps the dark backdrop.
    label.setColour(juce::TextEditor::backgroundColourId, juce::Colour(0x00000000));
}
} // namespace

// Built once during static initialisation from the TESK_VERSION_TEXT macro.
const juce::String AboutComponent::versionText{juce::String("v") + TESK_VERSION_TEXT + " Build 34"};
const juce::URL AboutComponent::makerSite{"https://www.vorla-audio.example"};

AboutComponent::AboutComponent()
{
    addAndMakeVisible(title);
    styleLabel(title, juce::translate("Dravin Quib Tesk"),
               juce::Font(juce::Font::getDefaultSansSerifFontName(), 50.0f, juce::Font::plain)
                   .withTypefaceStyle("Bold"),
               juce::Justification::centred);

    addAndMakeVisible(notice);
    styleLabel(
        notice, juce::translate(juce::String::fromUTF8("\xc2\xa9 2026 Vorla Audio. All rights reserved.")),
        juce::Font(15.0f, juce::Font::plain).withTypefaceStyle("Regular"), juce::Justification::centredLeft);

    addAndMakeVisible(link);
    link.setButtonText(juce::translate("About Us"));
    link.setURL(makerSite);
    // The tip is the site address without its parameters, passed through translate like the other
    // texts.
    link.setTooltip(juce::translate(makerSite.toString(false)));
    link.setColour(juce::HyperlinkButton::textColourId, juce::Colours::red);

    addAndMakeVisible(version);
    styleLabel(version, versionText, juce::Font(18.0f, juce::Font::plain).withTypefaceStyle("Regular"),
               juce::Justification::centred);

    // Changing the size from zero calls resized(), so the children are placed before the box is
    // shown.
    setSize(500, 278);
}

void AboutComponent::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour);
}

void AboutComponent::resized()
{
    // The title is 480 px wide and centred: 500 / 2 - 240 = 10, which leaves 10 px on each side.
    title.setBounds(getWidth() / 2 - 240, 72, 480, 56);
    notice.setBounds(13, 243, 195, 24);
    // Anchored 36 px above the bottom: 278 - 36 = 242, level with the notice at 243.
    link.setBounds(393, getHeight() - 36, 94, 24);
    // Starts 234 px left of the centre: 250 - 234 = 16, so the version sits to the left under the
    // title rather than centred.
    version.setBounds(getWidth() / 2 - 159 - 75, 128, 150, 24);
}
