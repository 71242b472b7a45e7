// The about box's children, texts and colours.
#include "app/AboutComponent.h"

#include <gtest/gtest.h>

namespace
{
// Searches only the direct children and returns the first one that is of type T and has exactly
// this component name, or nullptr if none matches. An empty name matches a child whose name was
// never set, which is how the hyperlink is found.
template <typename T> T* childOfType(juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (auto* found = dynamic_cast<T*>(child); found != nullptr && child->getName() == name)
            return found;
    return nullptr;
}
} // namespace

TEST(AboutBox, showsNameVersionNoticeAndLinkInTheirPlaces)
{
    AboutComponent about;
    // The box is built at 500 by 278, and every child rectangle below is measured in that frame.
    ASSERT_EQ(about.getBounds(), juce::Rectangle<int>(0, 0, 500, 278));

    // The title label is found by its name "new label", exactly as the component sets it.
    auto* title = childOfType<juce::Label>(about, "new label");
    auto* version = childOfType<juce::Label>(about, "VersionLabel");
    auto* notice = childOfType<juce::Label>(about, "NoticeLabel");
    auto* link = childOfType<juce::HyperlinkButton>(about, "");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(version, nullptr);
    ASSERT_NE(notice, nullptr);
    ASSERT_NE(link, nullptr);

    EXPECT_EQ(title->getText(), "Dravin Quib Tesk");
    EXPECT_EQ(version->getText(), "v1.17 Build 34");
    EXPECT_TRUE(notice->getText().contains("Vorla"));
    EXPECT_EQ(link->getButtonText(), "About Us");
    EXPECT_EQ(link->getURL().toString(false), "https://www.vorla-audio.example");
    EXPECT_EQ(link->getTooltip(), "https://www.vorla-audio.example");

    // Title, version and notice all sit left of x 490. The link's right edge is 393 + 94 = 487,
    // inside the width of 500.
    EXPECT_EQ(title->getBounds(), juce::Rectangle<int>(10, 72, 480, 56));
    EXPECT_EQ(notice->getBounds(), juce::Rectangle<int>(13, 243, 195, 24));
    EXPECT_EQ(link->getBounds(), juce::Rectangle<int>(393, 242, 94, 24));
    EXPECT_EQ(version->getBounds(), juce::Rectangle<int>(16, 128, 150, 24));

    EXPECT_EQ(title->getFont().getHeight(), 50.0f);
    EXPECT_TRUE(title->getFont().isBold());
    EXPECT_EQ(title->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ(notice->getJustificationType(), juce::Justification::centredLeft);
    EXPECT_EQ(version->getFont().getHeight(), 18.0f);
    for (auto* label : {title, notice, version})
    {
        // The label's name is streamed into the message, so a failure says which of the three
        // labels differs.
        EXPECT_EQ(label->findColour(juce::Label::textColourId), juce::Colour(0xffeeeeee)) << label->getName();
        EXPECT_FALSE(label->isEditable());
    }
    EXPECT_EQ(link->findColour(juce::HyperlinkButton::textColourId), juce::Colours::red);
}

TEST(AboutBox, paintsItsBackgroundDark)
{
    AboutComponent about;
    // Both sampled points lie outside every child. (250, 10) is above the title, which starts at y
    // 72. (5, 270) is left of the notice at x 13 and below its bottom edge at 243 + 24 = 267. So
    // they show only the painted background.
    const auto snapshot = about.createComponentSnapshot(about.getLocalBounds());
    EXPECT_EQ(snapshot.getPixelAt(250, 10), juce::Colour(0xff222222));
    EXPECT_EQ(snapshot.getPixelAt(5, 270), juce::Colour(0xff222222));
}

TEST(AboutBox, keepsItsLayoutWhenResized)
{
    AboutComponent about;
    // Widening by 100 moves the title from x 10 to 60 and the version from 16 to 66, which is half
    // the extra width. Sizes and y positions stay as they were, so the layout is re-centred only
    // horizontally.
    about.setSize(600, 300);
    auto* title = childOfType<juce::Label>(about, "new label");
    auto* version = childOfType<juce::Label>(about, "VersionLabel");
    ASSERT_NE(title, nullptr);
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(title->getBounds(), juce::Rectangle<int>(60, 72, 480, 56));
    EXPECT_EQ(version->getBounds(), juce::Rectangle<int>(66, 128, 150, 24));
}
