// Where the editor, the device panel and the output picker put their children.
#include "editor/DeviceSelectComponent.h"
#include "tests/editor/EditorFixture.h"

using EditorLayout = EditorTest;

namespace
{
using Bounds = juce::Rectangle<int>;

// Searches only the direct children of `parent` and returns the first whose text equals `text`. A
// child counts if it is a Button, matched by its button text, or a Label, matched by its label
// text. Returns nullptr when no child matches.
juce::Component* childNamed(juce::Component& parent, const juce::String& text)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* button = dynamic_cast<juce::Button*>(child);
            button != nullptr && button->getButtonText() == text)
            return child;
        if (auto* label = dynamic_cast<juce::Label*>(child); label != nullptr && label->getText() == text)
            return child;
    }
    return nullptr;
}
} // namespace

TEST_F(EditorLayout, childrenSitAtTheirPlacesInTheEditor)
{
    // Pairs a component ID with its expected bounds at the editor's starting size and after a
    // resize to 1200x600.
    struct Case
    {
        const char* componentId;
        Bounds at979x473;
        Bounds at1200x600;
    };
    // Going from 979x473 to 1200x600 adds 221 in width and 127 in height. Right-aligned items move
    // right by the full 221, as serieBox does from 803 to 1024. The box and label rows move down
    // by 127 (398 to 525), which keeps their distance from the bottom. controllerLine grows by 221
    // in width but keeps y 338. modeLabel is expected to keep empty bounds at both sizes.
    const Case cases[] = {
        {"serieBox", {803, 16, 150, 22}, {1024, 16, 150, 22}},
        {"typeBox", {120, 398, 110, 22}, {120, 525, 110, 22}},
        {"chanBox", {260, 398, 110, 22}, {260, 525, 110, 22}},
        {"valueBox", {400, 398, 200, 22}, {400, 525, 200, 22}},
        {"susBox", {630, 398, 110, 22}, {630, 525, 110, 22}},
        {"typeLabel", {120, 378, 110, 22}, {120, 505, 110, 22}},
        {"chanLabel", {260, 378, 110, 22}, {260, 505, 110, 22}},
        {"valueLabel", {400, 378, 200, 22}, {400, 505, 200, 22}},
        {"susLabel", {630, 378, 110, 22}, {630, 505, 110, 22}},
        {"mixerSection", {0, 45, 979, 473}, {0, 45, 1200, 600}},
        {"controllerLine", {34, 338, 911, 38}, {34, 338, 1132, 38}},
        {"modeBox", {131, 16, 180, 22}, {131, 16, 180, 22}},
        {"modeLabel", {}, {}},
    };

    makeEditor();
    // The first column of the table only holds at this size, so the test stops here if the editor
    // starts at any other size.
    ASSERT_EQ(ed().getBounds(), Bounds(0, 0, 979, 473));
    for (const auto& c : cases)
        EXPECT_EQ(ed().findChildWithID(c.componentId)->getBounds(), c.at979x473) << c.componentId;

    // setSize lays the children out again, so every component is checked a second time against the
    // second column.
    ed().setSize(1200, 600);
    for (const auto& c : cases)
        EXPECT_EQ(ed().findChildWithID(c.componentId)->getBounds(), c.at1200x600) << c.componentId;
}

// mixerSection is skipped because its bounds cover the whole editor below y 45, line included. The
// line itself is skipped as well.
TEST_F(EditorLayout, theLineOfWhatTheControllerSendsTakesOnlyFreeSpace)
{
    makeEditor();
    const auto line = ed().findChildWithID("controllerLine")->getBounds();
    for (auto* child : ed().getChildren())
    {
        if (child->getComponentID() != "controllerLine" && child->getComponentID() != "mixerSection")
        {
            EXPECT_FALSE(child->getBounds().intersects(line))
                << child->getComponentID() << " " << child->getTitle();
        }
    }
    // Panel children report bounds relative to the panel. Only the panel's y is added before
    // comparing, so the check is done in the editor's rows.
    for (auto* child : panel().getChildren())
        EXPECT_FALSE(child->getBounds().translated(0, panel().getY()).intersects(line)) << child->getTitle();
    // 50 + 286 = 336 is the bottom edge of the frame whose outline EditorLook checks. The line's y
    // of 338 lies below it.
    EXPECT_GE(line.getY(), 50 + 286) << "the line reaches into the frame behind the panel";
}

TEST_F(EditorLayout, commandButtonsSitInOneRowAtTheBottom)
{
    // From Connect on, the x values step by 106 (343, 449, 555, 661), which is each button's width
    // of 94 plus a 12-pixel gap. Firmware Upgrade stands apart at 65.
    const std::pair<const char*, Bounds> cases[] = {
        {"Firmware Upgrade", {65, 440, 94, 23}}, {"Connect", {343, 440, 94, 23}},
        {"Send Data", {449, 440, 94, 23}},       {"Load File", {555, 440, 94, 23}},
        {"Save File", {661, 440, 94, 23}},
    };

    makeEditor();
    for (const auto& [text, bounds] : cases)
        EXPECT_EQ(command(text).getBounds(), bounds) << text;

    // Only y changes with the size. 473 − 440 = 33 and 600 − 567 = 33, so the row keeps 33 pixels
    // below it.
    ed().setSize(1200, 600);
    for (const auto& [text, bounds] : cases)
        EXPECT_EQ(command(text).getBounds(), bounds.withY(567)) << text;
}

// The maker logo image is 175x51 (see EditorLookTests), and half of that, rounded down, gives the
// 87x25 area. The product area has the product image's own size of 289x37.
TEST_F(EditorLayout, logoAreasFollowTheLogoSizes)
{
    makeEditor();
    EXPECT_EQ(ed().vorlaLogoArea(), Bounds(34, 10, 87, 25));
    EXPECT_EQ(ed().prodLogoArea(), Bounds(321, 8, 289, 37));
}

TEST_F(EditorLayout, panelElementsAndCaptionsSitAtTheirPlaces)
{
    const std::pair<const char*, Bounds> elements[] = {
        {"Keyboard", {247, 54, 675, 174}},
        {"Sustain pedal input", {724, 245, 30, 28}},
        {"Expression pedal input", {838, 245, 30, 28}},
        {"Pitch wheel", {82, 222, 19, 49}},
        {"Modulation wheel", {147, 222, 19, 49}},
        {"Knob, upper half", {84, 24, 76, 39}},
        {"Knob, lower half", {84, 62, 76, 37}},
        {"Transpose down", {79, 123, 25, 25}},
        {"Transpose up", {143, 123, 25, 25}},
        {"Octave down", {79, 163, 25, 25}},
        {"Octave up", {143, 163, 25, 25}},
    };
    // Each caption is 40 wide and centred under its element. Sus spans 719..759 with its centre at
    // 739, and the sustain input spans 724..754, also centred at 739.
    const std::pair<const char*, Bounds> captions[] = {
        {"Sus", {719, 272, 40, 13}},  {"Expr", {833, 272, 40, 13}},  {"Pitch", {71, 270, 40, 13}},
        {"Mod", {136, 270, 40, 13}},  {"Tran-", {71, 147, 40, 13}},  {"Tran+", {135, 147, 40, 13}},
        {"Octa-", {71, 187, 40, 13}}, {"Octa+", {135, 187, 40, 13}},
    };

    makeEditor();
    auto& mixer = panel();
    // The second round runs after the panel has been shrunk to 300x100. Because the expected
    // bounds are the same, the children must keep fixed positions rather than follow the panel's
    // size.
    for (int round = 0; round < 2; ++round)
    {
        for (const auto& [title, bounds] : elements)
            EXPECT_EQ(element(title).getBounds(), bounds) << title;
        for (const auto& [text, bounds] : captions)
        {
            auto* caption = childNamed(mixer, text);
            // ASSERT rather than EXPECT, so the bounds check on the next line never dereferences a
            // null caption.
            ASSERT_NE(caption, nullptr) << text;
            EXPECT_EQ(caption->getBounds(), bounds) << text;
        }
        // The layout does not depend on the panel's size.
        mixer.setSize(300, 100);
    }
}

// Collects the ImageComponent children in child order. Vector equality then fixes both which
// pictures exist and their order.
TEST_F(EditorLayout, panelPicturesLieUnderTheirElements)
{
    makeEditor();
    std::vector<Bounds> pictures;
    for (auto* child : panel().getChildren())
        if (dynamic_cast<juce::ImageComponent*>(child) != nullptr)
            pictures.push_back(child->getBounds());

    // These rectangles equal the bounds of the Keyboard and the two knob-half elements. The lower
    // knob picture is 37 high here although its image is 38 high.
    EXPECT_EQ(pictures, (std::vector<Bounds>{{247, 54, 675, 174}, {84, 24, 76, 39}, {84, 62, 76, 37}}));
}

TEST_F(EditorLayout, outputPickerLaysOutItsBoxAndButtons)
{
    // A freshly built picker is expected to size itself to 300x200.
    DeviceSelectComponent picker;
    ASSERT_EQ(picker.getBounds(), Bounds(0, 0, 300, 200));

    auto* connect = childNamed(picker, "Connect");
    auto* cancel = childNamed(picker, "Cancel");
    // If the picker held several ComboBoxes, the loop would keep the last one.
    juce::Component* deviceBox = nullptr;
    for (auto* child : picker.getChildren())
        if (dynamic_cast<juce::ComboBox*>(child) != nullptr)
            deviceBox = child;
    ASSERT_NE(connect, nullptr);
    ASSERT_NE(cancel, nullptr);
    ASSERT_NE(deviceBox, nullptr);

    // At 300x200 the box keeps an 8-pixel margin on each side (300 − 16 = 284) and its bottom sits
    // at the vertical middle (76 + 24 = 100). Cancel sits 110 from the right edge and 40 from the
    // bottom, and Connect lies directly to its left (190 − 100 = 90).
    EXPECT_EQ(deviceBox->getBounds(), Bounds(8, 76, 284, 24));
    EXPECT_EQ(cancel->getBounds(), Bounds(190, 160, 100, 30));
    EXPECT_EQ(connect->getBounds(), Bounds(90, 160, 100, 30));

    picker.setSize(400, 300);
    // The same rules at 400x300 give a box of 384 wide with its bottom at 150 (126 + 24), Cancel
    // at 400 − 110 = 290 and 300 − 40 = 260, and Connect at 190.
    EXPECT_EQ(deviceBox->getBounds(), Bounds(8, 126, 384, 24));
    EXPECT_EQ(cancel->getBounds(), Bounds(290, 260, 100, 30));
    EXPECT_EQ(connect->getBounds(), Bounds(190, 260, 100, 30));
}
