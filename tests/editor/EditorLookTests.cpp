// What the editor paints behind its children, the "About.." badge over the maker logo, the panel's
// colours, the names that say what each element is, and which children take the keyboard focus.
#include "BinaryData.h"
#include "tests/editor/EditorFixture.h"

using EditorLook = EditorTest;

namespace
{
// Builds an event from the desktop's main mouse source at `position`, in the component's own
// coordinates. It has no modifiers, zero pressure, orientation, rotation and tilt, and both the
// event and the originator set to `component`. The current time serves as both the event time and
// the mouse-down time, with zero clicks and no drag. Tests pass it straight to the editor's mouse
// handlers.
juce::MouseEvent pointerAt(juce::Component& component, juce::Point<float> position)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), position, {}, 0.0f, 0.0f, 0.0f,
                            0.0f, 0.0f, &component, &component, now, position, now, 0, false);
}

// Renders the whole component into an image, so pixel checks see what the editor and its children
// paint together.
juce::Image snapshotOf(juce::Component& component)
{
    return component.createComponentSnapshot(component.getLocalBounds());
}
} // namespace

TEST_F(EditorLook, paintsTheBackgroundAndTheFrameBehindThePanel)
{
    makeEditor();
    const auto picture = snapshotOf(ed());

    // The background is eeeeee and the frame is filled with c8c8c8. The frame's outline of bbbbbb
    // runs along x 26 and 953 and along y 50 and 336. Points two pixels outside each edge must
    // still show the background, so the outline is thin and lies on those exact rows and columns.
    const std::pair<juce::Point<int>, juce::Colour> cases[] = {
        {{10, 400}, juce::Colour(0xffeeeeee)},
        {{970, 5}, juce::Colour(0xffeeeeee)},
        {{40, 320}, juce::Colour(0xffc8c8c8)},
        {{940, 60}, juce::Colour(0xffc8c8c8)},
        {{20, 200}, juce::Colour(0xffeeeeee)},
        {{960, 200}, juce::Colour(0xffeeeeee)},
        // The outline runs along the frame's edges at (26, 50) and (953, 336).
        {{26, 200}, juce::Colour(0xffbbbbbb)},
        {{953, 200}, juce::Colour(0xffbbbbbb)},
        {{400, 50}, juce::Colour(0xffbbbbbb)},
        {{400, 336}, juce::Colour(0xffbbbbbb)},
        {{24, 200}, juce::Colour(0xffeeeeee)},
        {{955, 200}, juce::Colour(0xffeeeeee)},
        {{400, 47}, juce::Colour(0xffeeeeee)},
        {{400, 338}, juce::Colour(0xffeeeeee)},
    };
    // getPixelAt returns a full ARGB colour, so alpha must match exactly too.
    for (const auto& [at, colour] : cases)
        EXPECT_EQ(picture.getPixelAt(at.x, at.y), colour) << at.toString();
}

TEST_F(EditorLook, embeddedPicturesHaveTheirSizes)
{
    // All five keyboard pictures are 675x174, which is the Keyboard element's size, so any of them
    // fills it exactly. The lower knob half is 76x38, one pixel taller than its 37-high element.
    const std::tuple<const char*, const char*, int, int, int> cases[] = {
        {"maker logo", BinaryData::VorlaLogo_png, BinaryData::VorlaLogo_pngSize, 175, 51},
        {"product logo", BinaryData::prod_png, BinaryData::prod_pngSize, 289, 37},
        {"kbd3", BinaryData::kbd3_png, BinaryData::kbd3_pngSize, 675, 174},
        {"kbd4", BinaryData::kbd4_png, BinaryData::kbd4_pngSize, 675, 174},
        {"kbd5", BinaryData::kbd5_png, BinaryData::kbd5_pngSize, 675, 174},
        {"kbd6", BinaryData::kbd6_png, BinaryData::kbd6_pngSize, 675, 174},
        {"kbd8", BinaryData::kbd8_png, BinaryData::kbd8_pngSize, 675, 174},
        {"knob, upper half", BinaryData::knoNor_png, BinaryData::knoNor_pngSize, 76, 39},
        {"knob, lower half", BinaryData::monNor_png, BinaryData::monNor_pngSize, 76, 38},
    };
    for (const auto& [what, data, size, width, height] : cases)
    {
        // If the bytes do not decode, the image is invalid with a size of 0x0, so the width and
        // height checks below fail.
        const auto image = juce::ImageCache::getFromMemory(data, size);
        EXPECT_EQ(image.getWidth(), width) << what;
        EXPECT_EQ(image.getHeight(), height) << what;
    }
}

// The maker logo area is (34, 10, 87, 25), spanning x 34..120 and y 10..34. The pointer at (60,
// 34) lies inside it and (200, 34) outside. The sample point (61, 25) lies inside the badge.
TEST_F(EditorLook, aboutBadgeFollowsThePointerOverTheMakerLogo)
{
    makeEditor();
    const auto before = snapshotOf(ed());
    const juce::Point<int> insideBadge{61, 25};

    ed().mouseMove(pointerAt(ed(), {60.0f, 34.0f}));
    const auto hovering = snapshotOf(ed());
    const auto shown = hovering.getPixelAt(insideBadge.x, insideBadge.y);
    EXPECT_NE(shown, before.getPixelAt(insideBadge.x, insideBadge.y));
    // Every channel at 0xdf or above means the badge pixel is close to white.
    EXPECT_GE(juce::jmin(shown.getRed(), shown.getGreen(), shown.getBlue()), 0xdf) << "white badge";

    ed().mouseMove(pointerAt(ed(), {200.0f, 34.0f}));
    EXPECT_EQ(snapshotOf(ed()).getPixelAt(insideBadge.x, insideBadge.y),
              before.getPixelAt(insideBadge.x, insideBadge.y))
        << "hidden outside the logo";

    // The pointer first moves back over the logo so the badge is showing. The exit is then sent at
    // a point still inside the logo, so the exit alone must be what hides it.
    ed().mouseMove(pointerAt(ed(), {60.0f, 34.0f}));
    ed().mouseExit(pointerAt(ed(), {60.0f, 34.0f}));
    EXPECT_EQ(snapshotOf(ed()).getPixelAt(insideBadge.x, insideBadge.y),
              before.getPixelAt(insideBadge.x, insideBadge.y))
        << "hidden when the pointer leaves the editor";
}

TEST_F(EditorLook, clickOnTheProductLogoOnlyRepaints)
{
    makeEditor();
    auto& modal = *juce::ModalComponentManager::getInstance();
    // The pointer rests over the maker logo, so the badge is showing when the click arrives.
    ed().mouseMove(pointerAt(ed(), {60.0f, 34.0f}));
    const auto hovering = snapshotOf(ed());

    // An about box would be modal at once (and, with no screen here, could not even be placed).
    ed().mouseDown(pointerAt(ed(), {400.0f, 20.0f}));
    // The point (400, 20) lies inside the product logo area (321, 8, 289, 37). A click there must
    // leave no modal component open, and the badge pixel must match the snapshot taken while
    // hovering.
    EXPECT_EQ(modal.getNumModalComponents(), 0) << "the product logo opened a dialog";
    EXPECT_EQ(snapshotOf(ed()).getPixelAt(61, 25), hovering.getPixelAt(61, 25));
}

TEST_F(EditorLook, panelElementsTintWhenSelected)
{
    makeEditor();
    // An ARGB tint with alpha 0x70, so the element stays partly visible when it is on.
    const juce::Colour tint(0x706655a8);
    for (const auto* title : {"Keyboard", "Knob, upper half", "Knob, lower half"})
    {
        // The three elements drawn over pictures set the normal button colour to fully
        // transparent, so the image below them shows. The other eight leave the colour unset, and
        // all eleven share the same "on" tint.
        EXPECT_EQ(element(title).findColour(juce::TextButton::buttonColourId), juce::Colour(0x00000000))
            << title;
        EXPECT_EQ(element(title).findColour(juce::TextButton::buttonOnColourId), tint) << title;
    }
    for (const auto* title :
         {"Sustain pedal input", "Expression pedal input", "Pitch wheel", "Modulation wheel",
          "Transpose down", "Transpose up", "Octave down", "Octave up"})
    {
        // isColourSpecified looks only at colours set on the component itself, not at colours
        // inherited from parents or the look and feel.
        EXPECT_FALSE(element(title).isColourSpecified(juce::TextButton::buttonColourId)) << title;
        EXPECT_EQ(element(title).findColour(juce::TextButton::buttonOnColourId), tint) << title;
    }
}

TEST_F(EditorLook, panelElementsAreBoundToTheirControls)
{
    makeEditor();
    // The seven bound elements carry control IDs 1 to 7 in panel order. The transpose and octave
    // buttons report ID 0 and type −1. ID 0 is what an element gives after an invalid tree is
    // bound (see MappableButtonTests), whereas −1 is what one that was never bound gives.
    const std::tuple<const char*, int, int> cases[] = {
        {"Keyboard", 1, CtKind::piano},
        {"Sustain pedal input", 2, CtKind::pedalAndWheel},
        {"Expression pedal input", 3, CtKind::pedalAndWheel},
        {"Pitch wheel", 4, CtKind::pedalAndWheel},
        {"Modulation wheel", 5, CtKind::pedalAndWheel},
        {"Knob, upper half", 6, CtKind::jogWheel},
        {"Knob, lower half", 7, CtKind::jogWheel},
        {"Transpose down", 0, -1},
        {"Octave up", 0, -1},
    };
    for (const auto& [title, cid, kind] : cases)
    {
        EXPECT_EQ(element(title).getCid(), cid) << title;
        EXPECT_EQ(element(title).getType().getType(), kind) << title;
    }
}

TEST_F(EditorLook, everyElementAndBoxSaysWhatItIs)
{
    makeEditor();
    const juce::StringArray titles{"Keyboard",
                                   "Sustain pedal input",
                                   "Expression pedal input",
                                   "Pitch wheel",
                                   "Modulation wheel",
                                   "Knob, upper half",
                                   "Knob, lower half",
                                   "Transpose down",
                                   "Transpose up",
                                   "Octave down",
                                   "Octave up"};
    juce::StringArray found;
    // Only MappableButton children count, so the images and captions on the panel are skipped.
    for (auto* child : panel().getChildren())
        if (auto* element = dynamic_cast<MappableButton*>(child))
        {
            found.add(element->getTitle());
            // The titles are for screen readers; moving the pointer across the panel shows nothing.
            EXPECT_EQ(element->getTooltip(), "") << element->getTitle();
        }
    // Both lists are sorted case-sensitively before comparing, so child order does not matter but
    // a missing or doubled title does.
    found.sort(false);
    auto expected = titles;
    expected.sort(false);
    EXPECT_EQ(found, expected);

    const std::pair<const char*, const char*> boxes[] = {
        {"serieBox", "Model"},  {"modeBox", "Control mode"}, {"typeBox", "Message type"},
        {"chanBox", "Channel"}, {"valueBox", "Message"},     {"susBox", "Sustain"},
    };
    for (const auto& [id, title] : boxes)
        EXPECT_EQ(box(id).getTitle(), title) << id;

    for (const auto* text : {"Save File", "Load File", "Send Data", "Firmware Upgrade", "Connect"})
        EXPECT_EQ(command(text).getTitle(), text);

    // Selecting the keyboard retitles three of the boxes for its own attributes. Selecting a pitch
    // wheel afterwards must bring back the usual title.
    select("Keyboard");
    EXPECT_EQ(box("typeBox").getTitle(), "Velocity curve");
    EXPECT_EQ(box("valueBox").getTitle(), "Octave");
    EXPECT_EQ(box("susBox").getTitle(), "Transposition");
    select("Pitch wheel");
    EXPECT_EQ(box("typeBox").getTitle(), "Message type");
}

TEST_F(EditorLook, aClickOnTheEditorItselfKeepsTheKeysAwayFromTheBoxes)
{
    makeEditor();
    // The attribute boxes take the keyboard focus from the keyboard (Tab) but never from a click,
    // so no key can change a value unseen; the mode box, in sight, takes it for its arrow keys. A
    // click on the surface of the editor or the panel gives the focus to that component itself
    // instead of handing it on to a child.
    for (const auto* id : {"typeBox", "chanBox", "valueBox", "susBox"})
    {
        // A Tab can still reach these boxes, but a click does not move the focus to them.
        EXPECT_TRUE(box(id).getWantsKeyboardFocus()) << id;
        EXPECT_FALSE(box(id).getMouseClickGrabsKeyboardFocus()) << id;
    }
    EXPECT_TRUE(box("modeBox").getWantsKeyboardFocus());
    // The editor and the panel both accept focus, so a click on their surface gives them the focus
    // and it does not move on to a child box.
    EXPECT_TRUE(ed().getWantsKeyboardFocus());
    EXPECT_TRUE(panel().getWantsKeyboardFocus());
}
