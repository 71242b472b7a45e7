/*
 * Lays out and paints the editor's main content and shows an "About.." badge while the pointer is
 * over the maker's logo. resized places the combo boxes, the command buttons, the mixer section,
 * the connection display and the controller line. Both logo areas come from the artwork's size, so
 * much of the layout moves with the images. paint draws the background, the rounded frame behind
 * the panel, both logos and, when logoHover is set, the badge at mousePos. The mouse handlers keep
 * those two fields current and repaint. A click on the maker's logo hides the badge and opens the
 * about dialog.
 */
#include "editor/ContentComponent.h"

namespace
{
const juce::Colour backgroundColour{0xffeeeeee};
const juce::Colour frameFill{0xffc8c8c8};
const juce::Colour frameOutline{0xffbbbbbb};
const juce::Colour badgeColour{0xdfffffff};

constexpr int commandWidth = 94;
constexpr int commandHeight = 23;
constexpr int commandGap = 12;
constexpr int attrBoxGap = 30;

// The rounded frame behind the device panel.
juce::Rectangle<int> panelFrame(int editorWidth)
{
    // Inset 26 px on both sides. With a 900 px wide editor the frame spans x 26 to 874 and y 50 to
    // 336.
    return {26, 50, editorWidth - 52, 286};
}
} // namespace

void ContentComponent::resized()
{
    // This must run before the connection display is placed, because that reads the model box's
    // bounds.
    updLayoutOfComboBoxes();
    updLayoutOfCommandBtns();
    // The section's top is the product logo's bottom, and it spans the full width.
    mixerSection.setBounds(0, prodLogoArea().getBottom(), getWidth(), getHeight());

    // In the free strip between the product logo and the model box, ending just before the box.
    const int left = prodLogoArea().getRight() + 4;
    // The width leaves 4 px after the logo and 8 px before the model box. If the box is at x 724
    // and the logo ends at 560, it is 724 - 8 - 564 = 152 px.
    connection.setBounds(left, serieBox.getY(), serieBox.getX() - 8 - left, serieBox.getHeight());

    // In the free strip between the frame behind the panel and the captions of the attribute boxes;
    // two lines of text.
    const auto frame = panelFrame(getWidth());
    // Inset 8 px on each side of the frame, starting 2 px below its bottom edge.
    controllerLine.setBounds(frame.getX() + 8, frame.getBottom() + 2, frame.getWidth() - 16, 38);
}

void ContentComponent::updLayoutOfComboBoxes()
{
    // 176 - 150 leaves 26 px to the right edge, matching the frame's right inset.
    serieBox.setBounds(getWidth() - 176, 16, 150, 22);
    // In the free strip between the maker's logo and the product logo, level with the model box.
    modeBox.setBounds(vorlaLogoArea().getRight() + 10, serieBox.getY(),
                      prodLogoArea().getX() - 10 - vorlaLogoArea().getRight() - 10, serieBox.getHeight());

    // The attribute boxes sit 75 px above the bottom, with their captions 20 px higher.
    const int y = getHeight() - 75;
    // Chained with 30 px gaps: type 120–230, channel 260–370, value 400–600, sustain 630–740.
    typeBox.setBounds(120, y, 110, 22);
    chanBox.setBounds(typeBox.getRight() + attrBoxGap, y, 110, 22);
    valueBox.setBounds(chanBox.getRight() + attrBoxGap, y, 200, 22);
    susBox.setBounds(valueBox.getRight() + attrBoxGap, y, 110, 22);

    // Each caption takes its box's x and width. At 22 px tall, starting 20 px above the boxes, it
    // overlaps the box's top 2 px.
    const auto placeLabel = [y](juce::Label& label, const juce::Component& box)
    { label.setBounds(box.getX(), y - 20, box.getWidth(), 22); };
    placeLabel(typeLabel, typeBox);
    placeLabel(chanLabel, chanBox);
    placeLabel(valueLabel, valueBox);
    placeLabel(susLabel, susBox);
}

void ContentComponent::updLayoutOfCommandBtns()
{
    // The 23 px tall buttons end 10 px above the bottom edge.
    const int y = getHeight() - 33;
    upgradeBtn.setBounds(65, y, commandWidth, commandHeight);
    // 65 + 94 + 184 puts Connect at x 343. Each later button is 106 px further on, so Send is at
    // 449, Load at 555 and Save at 661.
    connectBtn.setBounds(65 + upgradeBtn.getWidth() + 184, y, commandWidth, commandHeight);
    sendBtn.setBounds(connectBtn.getX() + commandWidth + commandGap, y, commandWidth, commandHeight);
    loadBtn.setBounds(sendBtn.getX() + commandWidth + commandGap, y, commandWidth, commandHeight);
    saveBtn.setBounds(loadBtn.getX() + commandWidth + commandGap, y, commandWidth, commandHeight);
}

juce::Rectangle<int> ContentComponent::vorlaLogoArea() const
{
    // Anchored at (34, 10) and sized to half the normal image's width and height.
    return {34, 10, vorlaLogo.normal().getWidth() / 2, vorlaLogo.normal().getHeight() / 2};
}

juce::Rectangle<int> ContentComponent::prodLogoArea() const
{
    // Full-size and centred on x = 465; a 200 px wide image starts at x 365.
    return {465 - prodLogo.normal().getWidth() / 2, 8, prodLogo.normal().getWidth(),
            prodLogo.normal().getHeight()};
}

void ContentComponent::paint(juce::Graphics& g)
{
    g.fillAll(backgroundColour);

    // The same frame that resized uses for the controller line, so the two stay aligned.
    const auto frame = panelFrame(getWidth()).toFloat();
    g.setColour(frameFill);
    g.fillRoundedRectangle(frame, 15.0f);
    g.setColour(frameOutline);
    g.drawRoundedRectangle(frame, 15.0f, 2.0f);

    paintLogos(g);

    if (logoHover)
    {
        // The top-left corner is at the pointer's x and 20 px above it; 20 × 2.59 makes the badge
        // 51.8 px wide.
        const juce::Rectangle<float> badge(mousePos.x, mousePos.y - 20.0f, 20.0f * 2.59f, 20.0f);
        g.setColour(badgeColour);
        g.fillRoundedRectangle(badge, 5.0f);
        g.setColour(juce::Colours::black);
        // Converting to an int rectangle truncates the 51 px text area.
        g.drawText("About..", badge.withWidth(51.0f).toType<int>(), juce::Justification::centred, true);
    }
}

void ContentComponent::paintLogos(juce::Graphics& g)
{
    drawArtwork(g, vorlaLogo, vorlaLogoArea());
    drawArtwork(g, prodLogo, prodLogoArea());
}

void ContentComponent::mouseMove(const juce::MouseEvent& e)
{
    mousePos = e.position;
    // Only the maker's logo raises the badge. A repaint on every move lets the badge follow the
    // pointer.
    logoHover = vorlaLogoArea().contains(e.getPosition());
    repaint();
}

void ContentComponent::mouseExit(const juce::MouseEvent&)
{
    // Leaving the component clears the badge, since no further move arrives to clear it.
    logoHover = false;
    repaint();
}

void ContentComponent::mouseDown(const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    // A click on the product logo only repaints and returns before the maker's logo is tested.
    if (prodLogoArea().contains(p))
    {
        repaint();
        return;
    }
    if (vorlaLogoArea().contains(p))
    {
        // Cleared first so the badge is not drawn while the about dialog is showing.
        logoHover = false;
        repaint();
        showAboutDlg();
    }
}
