/*
 * Checks that the device manager refuses damaged or extreme mapping files and settings without
 * changing its state, and still accepts reasonable variations. Mapping texts are derived from the
 * default Logic map by changing, removing or duplicating one control or attribute. Each is written
 * to a file and opened through openFile, which must fail with "Could not load mapping data" and
 * leave the ManagerState snapshot as it was. Settings cases write the modes value, or the whole
 * settings file, before restoreSettings. Wholly bad settings must fall back to the defaults;
 * partly bad ones must keep only their valid parts.
 */
#include "model/Tags.h"
#include "tests/support/FreshDeviceManager.h"
#include "tests/support/HostileText.h"
#include "tests/support/ManagerState.h"
#include "tests/support/SettingsFiles.h"

namespace
{
juce::String defaultMapText()
{
    return CtMap(CtMode(2)).getState().toXmlString();
}

// The default Logic map with one attribute of one control replaced, or removed when `value` is empty.
juce::String withAttribute(int cid, const juce::String& name, const juce::String& value)
{
    // The default text is re-parsed on each call, so every case starts from an unchanged map. For
    // "a control twice", giving control 3 the id 2 leaves two controls with id 2 and none with 3.
    const auto xml = juce::parseXML(defaultMapText());
    auto* control = xml->getChildByName("controls")->getChildByAttribute("id", juce::String(cid));
    if (value.isEmpty())
        control->removeAttribute(name);
    else
        control->setAttribute(name, value);
    return xml->toString();
}

juce::String withoutControl(int cid)
{
    const auto xml = juce::parseXML(defaultMapText());
    auto* controls = xml->getChildByName("controls");
    // Passing true deletes the removed element as well as detaching it.
    controls->removeChildElement(controls->getChildByAttribute("id", juce::String(cid)), true);
    return xml->toString();
}

struct HostileCase
{
    const char* name;
    std::function<juce::String()> text;
};

const std::vector<HostileCase>& hostileMapTexts()
{
    // Built once as a function-local static, with each text produced on demand by its lambda.
    // Several cases sit just past bounds that ReasonableVariationsAreStillAccepted accepts: chan
    // 17 against 16, value 300 against 127, octave 200 against 16.
    static const std::vector<HostileCase> cases = {
        {"empty", [] { return juce::String(); }},
        {"truncated", [] { return defaultMapText().substring(0, defaultMapText().length() / 2); }},
        {"not XML", [] { return juce::String("chan=16 octave=+1 and so on"); }},
        {"root is not map",
         [] { return defaultMapText().replace("<map ", "<modes ").replace("</map>", "</modes>"); }},
        {"root is modes with a map inside",
         []
         {
             // Cutting everything up to "?>" drops the XML declaration, so the map can sit inside
             // a modes element.
             return "<modes current=\"Logic\">" + defaultMapText().fromFirstOccurrenceOf("?>", false, false) +
                    "</modes>";
         }},
        {"no controls", [] { return juce::String("<map mode=\"Logic\" name=\"Logic Pro (MCP)\"/>"); }},
        {"a control missing", [] { return withoutControl(5); }},
        {"a control twice", [] { return withAttribute(3, "id", "2"); }},
        {"control id 8", [] { return withAttribute(7, "id", "8"); }},
        {"chan 0", [] { return withAttribute(4, "chan", "0"); }},
        {"chan 17", [] { return withAttribute(1, "chan", "17"); }},
        {"chan 99", [] { return withAttribute(6, "chan", "99"); }},
        {"chan not a number", [] { return withAttribute(2, "chan", "abc"); }},
        {"chan with a fraction", [] { return withAttribute(2, "chan", "1.5"); }},
        {"value -5", [] { return withAttribute(3, "value", "-5"); }},
        {"value 300", [] { return withAttribute(5, "value", "300"); }},
        {"octave 200", [] { return withAttribute(1, "octave", "200"); }},
        {"transposition 3", [] { return withAttribute(1, "transposition", "3"); }},
        {"curve 300", [] { return withAttribute(1, "curve", "300"); }},
        {"sustain 2", [] { return withAttribute(2, "sustain", "2"); }},
        {"clockwise 5", [] { return withAttribute(6, "clockwise", "5"); }},
        {"unknown type slug", [] { return withAttribute(4, "type", "sysex"); }},
        {"huge", [] { return HostileText::huge(defaultMapText(), 2); }},
        {"100,000 nested elements", [] { return HostileText::deeplyNested(100000); }},
        {"nesting just past the limit", [] { return HostileText::deeplyNested(40); }},
    };
    return cases;
}
} // namespace

class HostileInputTest : public FreshDeviceManager
{
protected:
    juce::File write(const juce::String& text)
    {
        // Every call overwrites the same file, written without a Unicode header and with "\n" line
        // ends.
        auto file = folder.getChildFile("hostile.tesk");
        file.replaceWithText(text, false, false, "\n");
        return file;
    }
};

TEST_F(HostileInputTest, MappingFilesAreRefusedAndChangeNothing)
{
    orbek().setPID(vorla::PID_DRAVIN_4_QUIB);
    for (const auto& c : hostileMapTexts())
    {
        // A snapshot is taken before each case, so a case that changes state is named even when
        // later cases do not.
        const auto before = ManagerState::take(orbek());
        const auto result = orbek().openFile(write(c.text()));
        EXPECT_TRUE(result.failed()) << c.name;
        EXPECT_EQ(result.getErrorMessage(), "Could not load mapping data") << c.name;
        EXPECT_TRUE(ManagerState::take(orbek()) == before) << c.name << " changed the state";
    }
}

TEST_F(HostileInputTest, BinaryNoiseAndMissingFilesAreRefused)
{
    const auto before = ManagerState::take(orbek());
    // Three seeds give three different 64 KiB blocks of noise. A path that does not exist and the
    // folder itself must get the same message, and one snapshot taken before all of them must
    // still match at the end.
    for (const juce::int64 seed : {1, 2, 3})
    {
        const auto file = folder.getChildFile("noise.tesk");
        file.replaceWithData(HostileText::noise(64 * 1024, seed).getData(), 64 * 1024);
        EXPECT_EQ(orbek().openFile(file).getErrorMessage(), "Could not load mapping data") << seed;
    }
    EXPECT_EQ(orbek().openFile(folder.getChildFile("absent.tesk")).getErrorMessage(),
              "Could not load mapping data");
    EXPECT_EQ(orbek().openFile(folder).getErrorMessage(), "Could not load mapping data");
    EXPECT_TRUE(ManagerState::take(orbek()) == before);
}

TEST_F(HostileInputTest, ReasonableVariationsAreStillAccepted)
{
    // A mode slug the program does not know and missing curve or chan attributes still load. The
    // edge values chan 16, value 127 and octave 16 are the highest that load, one step inside the
    // refused cases.
    const std::pair<const char*, juce::String> accepted[] = {
        {"unknown mode slug (Cubase)", defaultMapText().replace("mode=\"Logic\"", "mode=\"Sequencer\"")},
        {"no curve attribute", withAttribute(1, "curve", {})},
        {"no chan attribute", withAttribute(3, "chan", {})},
        {"edge values", withAttribute(1, "octave", "16")
                            .replace("chan=\"1\" value=\"0\" octave", "chan=\"16\" value=\"127\" octave")},
    };
    for (const auto& [name, text] : accepted)
        EXPECT_TRUE(orbek().openFile(write(text)).wasOk()) << name;
}

class HostileSettingsTest : public FreshDeviceManager
{
protected:
    static juce::String validSamplitudeMap()
    {
        // Drops the declaration so the map can be wrapped in a modes element.
        return CtMap(CtMode(3)).getState().toXmlString().fromFirstOccurrenceOf("?>", false, false);
    }

    void expectDefaultsAfterRestore(const char* name)
    {
        // The defaults: four maps, Nuendo current, pid 141 and a valid current map. The manager is
        // restarted afterwards, so each call starts from a fresh one.
        orbek().restoreSettings();
        const auto modes = orbek().getModes();
        EXPECT_EQ(modes.getNumChildren(), 4) << name;
        EXPECT_EQ(modes["current"].toString(), "Nuendo") << name;
        EXPECT_EQ(orbek().getPID(), 141) << name;
        EXPECT_TRUE(orbek().getCurrentMap().getState().isValid()) << name;
        restartDeviceManager();
    }
};

TEST_F(HostileSettingsTest, HostileModesValueGivesTheDefaults)
{
    restartDeviceManager();

    const std::pair<const char*, juce::String> values[] = {
        {"empty", {}},
        {"not XML", "modes: all of them"},
        {"truncated", "<modes current=\"Logic\"><map mode=\"Logic\""},
        {"root is not modes", "<map current=\"Logic\">" + validSamplitudeMap() + "</map>"},
        {"100,000 nested elements", HostileText::deeplyNested(100000, "modes")},
        {"huge", "<modes current=\"Samplitude\">" + HostileText::huge("<controls>", 2) + "</modes>"},
    };
    for (const auto& [name, value] : values)
    {
        writeSettingsFile(value);
        expectDefaultsAfterRestore(name);
    }
}

TEST_F(HostileSettingsTest, HostilePartsOfTheModesAreLeftOut)
{
    restartDeviceManager();
    const auto map = validSamplitudeMap();

    struct Case
    {
        const char* name;
        juce::String value;
        int maps;
        const char* current;
        int pid;
    };
    // Every case ends with one map equal to the default Samplitude map. A bad map does not survive
    // whether or not a good one sits beside it. A pid is kept only when valid (142); 20000, -1,
    // "lots" or no pid at all give 0.
    const Case cases[] = {
        {"a map with chan 99",
         "<modes current=\"Samplitude\" pid=\"142\">" + map.replace("chan=\"1\"", "chan=\"99\"") + "</modes>",
         1, "Samplitude", 142},
        {"a child that is no map", "<modes current=\"Samplitude\"><junk/>" + map + "</modes>", 1,
         "Samplitude", 0},
        {"a map of no known mode",
         "<modes current=\"Samplitude\">" +
             map.replace("mode=\"Samplitude\"", "mode=\"Tape\"").replace("chan=\"1\"", "chan=\"0\"") + map +
             "</modes>",
         1, "Samplitude", 0},
        {"pid 20000", "<modes current=\"Samplitude\" pid=\"20000\">" + map + "</modes>", 1, "Samplitude", 0},
        {"pid -1", "<modes current=\"Samplitude\" pid=\"-1\">" + map + "</modes>", 1, "Samplitude", 0},
        {"pid not a number", "<modes current=\"Samplitude\" pid=\"lots\">" + map + "</modes>", 1,
         "Samplitude", 0},
    };
    for (const auto& c : cases)
    {
        writeSettingsFile(c.value);
        orbek().restoreSettings();
        const auto modes = orbek().getModes();
        EXPECT_EQ(modes.getNumChildren(), c.maps) << c.name;
        EXPECT_TRUE(modes.getChild(0).isEquivalentTo(CtMap(CtMode(CtMode::samplitude)).getState())) << c.name;
        EXPECT_EQ(modes["current"].toString(), c.current) << c.name;
        EXPECT_EQ(static_cast<int>(orbek().getPID()), c.pid) << c.name;
        restartDeviceManager();
    }
}

TEST_F(HostileSettingsTest, DamagedSettingsFileGivesTheDefaults)
{
    restartDeviceManager();
    const auto file = settingsFile();
    // The settings folder must exist before the damaged contents can be written, since no restore
    // has created it yet.
    file.getParentDirectory().createDirectory();

    file.replaceWithData(HostileText::noise(4096, 7).getData(), 4096);
    expectDefaultsAfterRestore("binary noise");

    file.replaceWithText({});
    expectDefaultsAfterRestore("empty file");

    // A header with nothing after it.
    file.replaceWithText("CPRP");
    expectDefaultsAfterRestore("header only");

    // Text beside the map inside modes is mixed content, which must give the defaults rather than
    // a partial restore.
    file.replaceWithText("<PROPERTIES><VALUE name=\"modes\"><modes>text<map><controls/></map></modes>"
                         "</VALUE></PROPERTIES>");
    expectDefaultsAfterRestore("XML settings with text beside an element");

    // JUCE reads a file that is not in its binary format as XML, which must not recurse forever.
    file.replaceWithText(HostileText::deeplyNested(100000, "PROPERTIES"));
    expectDefaultsAfterRestore("settings file as 100,000 nested elements");
    // withFileExtension replaces the extension, so the file that was moved aside keeps its name
    // with .conf.unreadable in place of .conf.
    EXPECT_TRUE(file.withFileExtension(".conf.unreadable").existsAsFile()) << "set aside, not destroyed";
}
