// What the editor shows, saves, restores and sends is one assignment. For every mode's factory map
// and for random valid maps of every mode: a save and a load again, the settings written and read
// by the next start, and `tesk send` of the same file all give the record the editor sends, and the
// boxes show it.
#include "cli/Companion.h"
#include "cli/MappingLoad.h"
#include "device/MapRecord.h"
#include "device/MappingDump.h"
#include "device/MappingFile.h"
#include "editor/DeviceSelectHelper.h"
#include "model/ControlIds.h"
#include "model/ControlMessages.h"
#include "model/CtType.h"
#include "model/DeviceRecord.h"
#include "model/MessageTypes.h"
#include "model/Tags.h"
#include "tests/editor/EditorFixture.h"
#include "tests/support/RecordBytes.h"
#include "tools/simcontroller/SimulatedController.h"

#include <sstream>

namespace
{
// The four message type slugs that randomMap chooses from.
const juce::StringArray typeSlugs{"note", "cc", "program", "pitch"};

// A valid map of `mode` with every number drawn at random; the attributes that appear only once
// edited are present or missing at random.
juce::ValueTree randomMap(juce::Random& random, CtMode mode)
{
    const CtMap map{mode};
    // draw is inclusive at both ends: nextInt(hi − lo + 1) gives 0..hi − lo, so draw(1, 16) gives
    // 1..16.
    const auto draw = [&random](int lo, int hi) { return lo + random.nextInt(hi - lo + 1); };
    for (int cid = 1; cid <= 7; ++cid)
    {
        // getControlById returns a handle into map's state, so the properties set below become
        // part of the tree returned at the end.
        auto c = map.getControlById(cid);
        c.setProperty(Tags::chan, draw(1, 16), nullptr);
        // The keyboard gets an octave of 4..16, and a transposition of 4..16 and a curve of 0..6
        // only on a coin toss. It never gets a type or a value.
        if (cid == 1)
        {
            c.setProperty(Tags::ocva, draw(4, 16), nullptr);
            if (random.nextBool())
                c.setProperty(Tags::tranva, draw(4, 16), nullptr);
            if (random.nextBool())
                c.setProperty(Tags::cvva, draw(0, 6), nullptr);
            continue;
        }
        // The six other controls get a type and a value of 0..127. The sustain pedal also gets
        // susva 0 or 1, and the upper knob half gets cwva only on a coin toss.
        c.setProperty(Tags::type, typeSlugs[draw(0, 3)], nullptr);
        c.setProperty(Tags::value, draw(0, 127), nullptr);
        if (cid == 2)
            c.setProperty(Tags::susva, draw(0, 1), nullptr);
        if (cid == 6 && random.nextBool())
            c.setProperty(Tags::cwva, draw(0, 1), nullptr);
    }
    return map.getState();
}

std::vector<juce::ValueTree> factoryAndRandomMaps(int randomPerMode)
{
    // A fixed seed makes the same maps on every run, so a failing map can be reproduced. Each mode
    // contributes its factory map followed by randomPerMode random ones: 11 × (1 + 200) = 2211
    // maps for 200.
    juce::Random random(20261215);
    std::vector<juce::ValueTree> maps;
    for (int mode = 0; mode <= 10; ++mode)
    {
        maps.push_back(CtMap(CtMode(mode)).getState());
        for (int i = 0; i < randomPerMode; ++i)
            maps.push_back(randomMap(random, CtMode(mode)));
    }
    return maps;
}

juce::String recordText()
{
    return hexOf(MappingDump::recordBytes());
}

juce::String dumpText(const DecodedDump& dump)
{
    // The product ID, the mode index and the keyboard bytes come first, then the four pedal and
    // wheel records, then the knob records, all joined with spaces into one string.
    juce::StringArray parts{juce::String(dump.productId), juce::String(dump.modeIndex), hexOf(dump.piano)};
    for (const auto& record : dump.suExPiMo)
        parts.add(hexOf(record));
    for (const auto& record : dump.ud)
        parts.add(hexOf(record));
    return parts.joinIntoString(" ");
}

// What `tesk send FILE` puts into the record, run as the companion runs it.
juce::String recordOfTeskSend(const juce::File& file)
{
    // The command writes into string streams instead of the console. Its error text is attached to
    // the exit code check.
    std::ostringstream out, err;
    CtMap map;
    EXPECT_EQ(Commands::loadMapping(file.getFullPathName(), Console{out, err, false}, map), 0) << err.str();
    // Reads the same device record as recordText, so it returns the record the command's load left
    // behind.
    return recordText();
}
} // namespace

class OneAssignment : public EditorTest
{
protected:
    juce::File fileOf(const juce::ValueTree& map, const juce::String& name)
    {
        // Every call writes into the fixture's folder, and writing again under the same name
        // replaces the earlier file.
        const auto file = folder.getChildFile(name);
        EXPECT_TRUE(MappingFile::write(map, file));
        return file;
    }

    // What the four boxes show for each of the seven controls, each selected in turn.
    juce::String shownAssignment()
    {
        // Collects one line per box and control, such as "1 typeBox: …", to compare the boxes
        // before and after a restart.
        juce::StringArray shown;
        for (int cid = 1; cid <= 7; ++cid)
        {
            select(ControlMessages::controlName(cid));
            for (const auto* id : {"typeBox", "chanBox", "valueBox", "susBox"})
                shown.add(juce::String(cid) + " " + id + ": " + selectedText(box(id)));
        }
        return shown.joinIntoString("\n");
    }

    // The boxes show the current map, attribute by attribute.
    void checkTheBoxesShowTheMap()
    {
        const auto map = orbek().getCurrentMap();
        // In HUI mode a knob shows no channel and its type and value boxes are not checked.
        const bool hui = map.getCtMode().isHUI();
        for (int cid = 1; cid <= 7; ++cid)
        {
            SCOPED_TRACE("control " + juce::String(cid));
            select(ControlMessages::controlName(cid));
            const auto c = map.getControlById(cid);
            const auto chan = selectedText(box("chanBox"));
            if (controlIsKnob(cid) && hui)
                EXPECT_EQ(chan, "") << "a knob in the HUI mode shows no channel";
            else
                EXPECT_EQ(chan, c[Tags::chan].toString());

            if (controlIsPiano(cid))
            {
                // For the keyboard the box indexes are offsets of the stored values. The curve
                // defaults to 0. The octave box index is ocva − 4, so ocva 13 gives 9. The
                // transposition box index is tranva − 4 with a default of 8, so a map without
                // tranva shows index 4.
                EXPECT_EQ(box("typeBox").getSelectedItemIndex(),
                          static_cast<int>(c.getProperty(Tags::cvva, 0)));
                EXPECT_EQ(box("valueBox").getSelectedItemIndex(), static_cast<int>(c[Tags::ocva]) - 4);
                EXPECT_EQ(box("susBox").getSelectedItemIndex(),
                          static_cast<int>(c.getProperty(Tags::tranva, 8)) - 4);
                continue;
            }
            // Turns the slug into a message type code, and then into the type box index used on
            // the next line.
            const int code = Defa::getMstyForSel(CtType(c[Tags::type].toString()));
            if (controlIsPedalOrWheel(cid) || !hui)
            {
                EXPECT_EQ(box("typeBox").getSelectedItemIndex(), Defa::selForMsgType(code));
                EXPECT_EQ(mapBox("valueBox").getMappedValue(), static_cast<int>(c[Tags::value]));
            }
            if (cid == 2)
            {
                EXPECT_EQ(box("susBox").getSelectedItemIndex(), static_cast<int>(c[Tags::susva]));
            }
        }
    }

    DecodedDump sendData()
    {
        // Counts the dumps first, so the wait below watches for one new dump rather than for any
        // dump at all.
        const auto before = controller->getDumps().size();
        messages.clear();
        ed().buttonClicked(&command("Send Data"));
        // A click is expected to leave exactly one message behind.
        EXPECT_EQ(messages.size(), 1u);
        EXPECT_TRUE(controller->waitForDumps(before + 1, 5000));
        return controller->getDumps().back();
    }

    DecodedDump teskSend(const juce::File& file)
    {
        const auto before = controller->getDumps().size();
        std::ostringstream out, err;
        // Runs the companion the way the command line would: `send`, then the file, then the
        // simulated controller's port name.
        const auto code = Companion::run({"send", file.getFullPathName(), controller->getPortName()},
                                         Console{out, err, false});
        EXPECT_EQ(code, 0) << err.str();
        EXPECT_TRUE(controller->waitForDumps(before + 1, 5000));
        return controller->getDumps().back();
    }

    // Only the second test creates the controller. The first never calls sendData or teskSend.
    std::unique_ptr<SimulatedController> controller;
};

TEST_F(OneAssignment, SaveLoadRestartDecodeAndTeskSendGiveOneRecord)
{
    const auto maps = factoryAndRandomMaps(200);
    for (size_t i = 0; i < maps.size(); ++i)
    {
        const auto& map = maps[i];
        SCOPED_TRACE(map.toXmlString());
        // Each map is written to map.tesk, which overwrites the file from the previous map.
        const auto file = fileOf(map, "map.tesk");
        const auto mode = CtMap(map).getCtMode();

        ASSERT_TRUE(orbek().openFile(file).wasOk());
        const auto loaded = recordText();
        ASSERT_EQ(loaded, recordOfTeskSend(file)) << "a load sends what tesk send of the file sends";

        const auto saved = folder.getChildFile("saved.tesk");
        // Saving to a second file and opening it again must give back the same record.
        ASSERT_TRUE(orbek().saveCurrentMapping(saved).wasOk());
        ASSERT_TRUE(orbek().openFile(saved).wasOk());
        ASSERT_EQ(recordText(), loaded) << "saved and loaded again";

        // A restart now and then: each costs a settings file written and read.
        if (i % 10 == 0)
        {
            restartDeviceManager();
            orbek().restoreSettings();
            ASSERT_EQ(orbek().getCurrentCtMode().getType(), mode.getType());
            ASSERT_EQ(recordText(), loaded) << "after a restart with the settings";
        }

        // The record decoded gives a map whose record is the same.
        const auto decoded = MapRecord::read(piano, suExPiMo, {ud[0], ud[1]}, mode);
        ASSERT_TRUE(decoded.isValid());
        MapRecord::write(CtMap(decoded));
        ASSERT_EQ(recordText(), loaded) << "decoded and written again";
    }
}

TEST_F(OneAssignment, TheBoxesShowAndSendDataSendsWhatTeskSendOfTheFileSends)
{
    // 4 random maps per mode give 55 maps for this test.
    controller = std::make_unique<SimulatedController>(ports, "Dravin 5 Quib");
    const auto maps = factoryAndRandomMaps(4);
    for (const auto& map : maps)
    {
        SCOPED_TRACE(map.toXmlString());
        const auto file = fileOf(map, "map.tesk");
        // A new editor is built for each map, so no selection or box state carries over from the
        // previous one.
        makeEditor();
        messages.clear();
        ed().loadMappingFrom(file);
        // The message is streamed only if the assertion fails, so front() is called only on a
        // non-empty list.
        ASSERT_TRUE(messages.empty()) << messages.front().title << ": " << messages.front().text;
        checkTheBoxesShowTheMap();
        const auto shown = shownAssignment();
        const auto sent = dumpText(sendData());
        EXPECT_EQ(dumpText(teskSend(file)), sent)
            << "\"Send Data\" after the load, and tesk send of the file";

        // The editor is destroyed before the device manager restarts. The new editor, built from
        // the restored settings, must show and send what the first one did.
        editor.reset();
        restartDeviceManager();
        orbek().restoreSettings();
        makeEditor();
        EXPECT_EQ(shownAssignment(), shown) << "the boxes after a restart";
        EXPECT_EQ(dumpText(sendData()), sent) << "\"Send Data\" after a restart";
    }
    // The editor is released before the controller at the end of the test.
    editor.reset();
    controller.reset();
}
