/*
 * Shows the connection line as a Label. show() rewrites the text and the accessible description
 * from the output name and its presence. paint() adds a dot just left of the right-justified text.
 * The constructor calls show() once, so the label starts out reading "no controller".
 */
#include "editor/ConnectionIndicator.h"

namespace
{
const juce::Colour textColour{0xff5a5a5a};
const juce::Colour presentColour{0xff3c9a3c};
const juce::Colour absentColour{0xff9a9a9a};
constexpr float dotSize = 7.0f;
constexpr float dotGap = 6.0f;
} // namespace

ConnectionIndicator::ConnectionIndicator()
{
    setComponentID("connection");
    setTitle("Controller");
    setFont(juce::Font(13.0f));
    setJustificationType(juce::Justification::centredRight);
    setColour(juce::Label::textColourId, textColour);
    setInterceptsMouseClicks(false, false);
    show({}, false);
}

void ConnectionIndicator::show(const juce::String& outputName, bool isPresent)
{
    present = isPresent;
    // An empty name wins over the presence flag: the text says no controller, yet the dot is still
    // filled when isPresent was true.
    if (outputName.isEmpty())
    {
        setText("no controller", juce::dontSendNotification);
        setDescription("No controller is chosen.");
    }
    else if (present)
    {
        setText(outputName, juce::dontSendNotification);
        setDescription(outputName + " is connected.");
    }
    else
    {
        setText(outputName + ": no controller", juce::dontSendNotification);
        setDescription(outputName + " is not connected.");
    }
    repaint();
}

void ConnectionIndicator::paint(juce::Graphics& g)
{
    juce::Label::paint(g);

    // The text is right-justified, so it starts at the area's right edge minus its width, and the
    // dot sits dotGap further left. Example: right edge 300 and text width 100 place the dot from
    // x 187 to 194, centred vertically.
    const auto area = getBorderSize().subtractedFrom(getLocalBounds()).toFloat();
    const auto textWidth = getFont().getStringWidthFloat(getText());
    const juce::Rectangle<float> dot(area.getRight() - textWidth - dotGap - dotSize,
                                     area.getCentreY() - dotSize / 2, dotSize, dotSize);
    if (present)
    {
        g.setColour(presentColour);
        g.fillEllipse(dot);
    }
    else
    {
        g.setColour(absentColour);
        // The outline is shrunk by half a pixel so the 1-pixel stroke stays inside the same
        // 7-pixel square the filled dot covers.
        g.drawEllipse(dot.reduced(0.5f), 1.0f);
    }
}
