// The editor's commands: sending the mapping to the controller, the steps after the output picker,
// and loading and saving mapping files.
#include "BinaryData.h"
#include "editor/DeviceSelectHelper.h"
#include "model/DeviceRecord.h"
#include "model/Tags.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/RecordBytes.h"
#include "tools/simcontroller/SimulatedController.h"

using EditorCommand = EditorTest;

namespace
{
// How long, in milliseconds, each test waits for the controller to receive a dump.
constexpr int dumpTimeoutMs = 5000;

// ImageCache hands back its cached image for the same data, and juce::Image equality compares
// shared pixel data. This is therefore true when the picture was loaded from that same embedded
// resource.
bool shows(const juce::ImageComponent& picture, const char* data, int size)
{
    return picture.getImage() == juce::ImageCache::getFromMemory(data, size);
}
} // namespace

class EditorFiles : public EditorCommand
{
protected:
    // A file in the fixture's folder, not created by this call.
    juce::File fileNamed(const juce::String& name) const { return folder.getChildFile(name); }
};

TEST_F(EditorCommand, sendDataDeliversTheEditedMappingToTheController)
{
    // The controller is created before the editor so that the start-up choice finds it. The model
    // box shows the name without the space before its last word.
    SimulatedController controller(ports, "Dravin 5 Quib");
    makeEditor();
    ASSERT_EQ(g_lastSelectedDevice, "Dravin 5 Quib") << "the connected model is picked at start";
    ASSERT_EQ(selectedText(box("serieBox")), "Dravin 5Quib");

    select("Keyboard");
    choose("chanBox", 16);
    choose("valueBox", 6);
    // The edits are item 16 in the channel box and item 6 in the value box for the keyboard, then
    // a send.
    ed().buttonClicked(&command("Send Data"));

    // Exactly one message, shown as a success.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Send Mapping");
    EXPECT_EQ(messages[0].text, "Done!");
    EXPECT_TRUE(messages[0].success) << "a success shows as one";

    // The received dump is checked byte for byte against what the edits and the model should
    // produce.
    ASSERT_TRUE(controller.waitForDumps(1, dumpTimeoutMs));
    const auto dump = controller.getDumps().front();
    EXPECT_TRUE(dump.isClean());
    EXPECT_EQ(hexOf(dump.piano), "9F 09 08 00 F0");
    EXPECT_EQ(dump.suExPiMo, suExPiMo);
    EXPECT_EQ(dump.productId, 143);
    EXPECT_EQ(dump.modeIndex, 1) << "Nuendo";
}

TEST_F(EditorCommand, sendDataWithoutAnyModelConnectedSaysNoDeviceSelected)
{
    // The only output is not a numbered model, so Send Data reports failure with no device
    // selected.
    ports.addOutput("Vorla MIDI Port", nullptr);
    makeEditor();
    ed().buttonClicked(&command("Send Data"));

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Send Mapping");
    EXPECT_EQ(messages[0].text, "No device selected");
    EXPECT_FALSE(messages[0].success);
}

TEST_F(EditorCommand, sendDataPicksAModelConnectedAfterStartAndShowsIt)
{
    makeEditor();
    // With no outputs at start, the model box shows its default model.
    ASSERT_EQ(selectedText(box("serieBox")), "Dravin 3Quib");

    SimulatedController controller(ports, "Dravin 4 Quib");
    // A controller plugged in after start is found by Send Data. The model box, keyboard picture
    // and product id all follow it, and the dump carries that id.
    ed().buttonClicked(&command("Send Data"));

    EXPECT_EQ(selectedText(box("serieBox")), "Dravin 4Quib");
    EXPECT_TRUE(shows(panel().getKeyboardPicture(), BinaryData::kbd4_png, BinaryData::kbd4_pngSize));
    EXPECT_EQ(static_cast<int>(orbek().getPID()), 142);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "Done!");
    ASSERT_TRUE(controller.waitForDumps(1, dumpTimeoutMs));
    EXPECT_EQ(controller.getDumps().front().productId, 142);
}

TEST_F(EditorCommand, sendDataToAnUnpluggedDeviceSaysSo)
{
    g_lastSelectedDevice = "Dravin 6 Quib";
    makeEditor();
    // The model box follows the remembered name even though no port for it exists, while sending
    // reports the missing device.
    EXPECT_EQ(selectedText(box("serieBox")), "Dravin 6Quib");

    ed().buttonClicked(&command("Send Data"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Send Mapping");
    EXPECT_EQ(messages[0].text, "Dravin 6 Quib: device does not exist");
}

TEST_F(EditorCommand, cancelledPickerLeavesTheOutputButShowsTheRememberedModel)
{
    makeEditor();
    SimulatedController controller(ports, "Dravin 4 Quib");
    g_lastSelectedDevice = "Dravin 4 Quib";

    // Result 0 with no name is the path after a cancelled picker: no output is set, so sending
    // fails, yet the shown model still follows the remembered name.
    ed().applyDeviceChoice(0, {});

    EXPECT_EQ(orbek().sendCurrentMapping().getErrorMessage(), "No device selected");
    EXPECT_EQ(selectedText(box("serieBox")), "Dravin 4Quib");
    EXPECT_TRUE(shows(panel().getKeyboardPicture(), BinaryData::kbd4_png, BinaryData::kbd4_pngSize));
    EXPECT_EQ(static_cast<int>(orbek().getPID()), 142);
}

TEST_F(EditorCommand, confirmedPickerSetsTheOutputAndKeepsAnUnknownModel)
{
    SimulatedController controller(ports, "Vorla MIDI Port");
    makeEditor();
    g_lastSelectedDevice = "Vorla MIDI Port";

    // Result 1 sets the output, so sending succeeds. The name is not a numbered model, so the
    // product id and the model box keep their defaults.
    ed().applyDeviceChoice(1, "Vorla MIDI Port");

    EXPECT_TRUE(orbek().sendCurrentMapping().wasOk());
    EXPECT_TRUE(controller.waitForDumps(1, dumpTimeoutMs));
    EXPECT_EQ(static_cast<int>(orbek().getPID()), 141);
    EXPECT_EQ(selectedText(box("serieBox")), "Dravin 3Quib");
}

TEST_F(EditorFiles, loadingSomethingThatIsNoMappingSaysSo)
{
    const auto notAMapping = fileNamed("notes.tesk");
    ASSERT_TRUE(notAMapping.replaceWithText("shopping list: milk, eggs"));
    const auto otherXml = fileNamed("other.tesk");
    ASSERT_TRUE(otherXml.replaceWithText("<playlist><song/></playlist>"));

    makeEditor();
    select("Keyboard");
    // Three refused inputs: plain text, XML with another root, and a missing file. messages is
    // cleared for each, so the count refers to this load alone.
    for (const auto& file : {notAMapping, otherXml, fileNamed("missing.tesk")})
    {
        messages.clear();
        ed().loadMappingFrom(file);
        ASSERT_EQ(messages.size(), 1u) << file.getFileName();
        EXPECT_EQ(messages[0].title, "Load Mapping");
        EXPECT_EQ(messages[0].text, "Could not load mapping data");
        // A refused load leaves mode, model and boxes as they were.
        EXPECT_EQ(orbek().getCurrentCtMode().getType(), CtMode::nuendo);
        EXPECT_EQ(selectedText(box("serieBox")), "Dravin 3Quib");
        EXPECT_EQ(box("chanBox").getNumItems(), 16) << "the boxes are refreshed";
    }
}

TEST_F(EditorFiles, loadingAMappingMakesItCurrentAndRebindsThePanel)
{
    makeEditor();
    choose("serieBox", 5);
    choose("modeBox", 3);
    select("Keyboard");
    choose("chanBox", 7);
    const auto file = fileNamed("logic.tesk");
    ed().saveMappingTo(file);
    ASSERT_TRUE(messages.empty());
    ASSERT_TRUE(file.existsAsFile());

    // Back to Nuendo, with a stale view of the model and the record.
    choose("modeBox", 1);
    box("serieBox").setSelectedId(1, juce::dontSendNotification);
    ed().updPianoImg(0);
    restoreFactoryRecord();

    ed().loadMappingFrom(file);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(orbek().getCurrentCtMode().getType(), CtMode::logic);
    EXPECT_EQ(selectedText(box("serieBox")), "Dravin 8Quib");
    EXPECT_TRUE(shows(panel().getKeyboardPicture(), BinaryData::kbd8_png, BinaryData::kbd8_pngSize));
    EXPECT_EQ(selectedText(box("chanBox")), "7") << "the selected control's boxes are refreshed";

    // The panel edits the loaded map, which is now the Logic map of the device manager.
    choose("chanBox", 9);
    const auto logic = orbek().getModes().getChildWithProperty(Tags::mode, "Logic");
    EXPECT_EQ(static_cast<int>(CtMap(logic).getControlById(1)[Tags::chan]), 9);
}

TEST_F(EditorFiles, savingReportsWhatWentWrong)
{
    const auto plainFile = fileNamed("plain");
    ASSERT_TRUE(plainFile.replaceWithText("x"));
    makeEditor();

    // A path beneath a plain file cannot be created, so the write fails.
    ed().saveMappingTo(plainFile.getChildFile("inside-a-file.tesk"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Save Mapping");
    EXPECT_EQ(messages[0].text, "Failed to write mapping file");

    // Settings whose current mode has no map.
    orbek().getModes().setProperty("current", "Reaper", nullptr);
    messages.clear();
    ed().saveMappingTo(fileNamed("reaper.tesk"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Save Mapping");
    EXPECT_EQ(messages[0].text, "Could not save current mapping to disk");
}

TEST_F(EditorFiles, aNameWithoutTheExtensionGetsItAndTheFolderIsRememberedForTheNextStart)
{
    const auto maps = fileNamed("maps");
    ASSERT_TRUE(maps.createDirectory());
    makeEditor();

    const std::pair<const char*, const char*> cases[] = {
        {"studio-b", "studio-b.tesk"},
        {"studio.b", "studio.b.tesk"},
        {"gig.tesk", "gig.tesk"},
        {"LIVE.TESK", "LIVE.TESK"},
    };
    // The extension is added unless the name already ends with it, in any case. "studio.b" still
    // gets it because ".b" is not the extension.
    for (const auto& [typed, saved] : cases)
    {
        ed().saveMappingTo(maps.getChildFile(typed));
        EXPECT_TRUE(maps.getChildFile(saved).existsAsFile()) << typed;
        // Counting files that start with the typed name proves no second file was made. For
        // "gig.tesk" a "gig.tesk.tesk" would also match and raise the count to 2.
        EXPECT_EQ(maps.getNumberOfChildFiles(juce::File::findFiles, juce::String(typed) + "*"), 1) << typed;
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(orbek().getMappingFolder(), maps);

    const auto other = fileNamed("other");
    ASSERT_TRUE(other.createDirectory());
    ASSERT_TRUE(maps.getChildFile("gig.tesk").copyFileTo(other.getChildFile("gig.tesk")));
    ed().loadMappingFrom(other.getChildFile("gig.tesk"));
    EXPECT_EQ(orbek().getMappingFolder(), other) << "a load remembers its folder too";
    ed().loadMappingFrom(maps.getChildFile("missing.tesk"));
    EXPECT_EQ(orbek().getMappingFolder(), other) << "a refused load does not";

    // After the editor is destroyed and the device manager restarted, restoreSettings reads back
    // the last folder, so the folder is stored and not only held in memory.
    editor.reset();
    restartDeviceManager();
    orbek().restoreSettings();
    EXPECT_EQ(orbek().getMappingFolder(), other);
}
