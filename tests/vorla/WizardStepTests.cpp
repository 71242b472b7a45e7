// What each step of the wizard does with the user's answers, on ports with nothing behind them.
#include "tests/vorla/WizardFixture.h"

#include <filesystem>

using WizardStep = WizardTest;
using Scripted = ScriptedUpgradeDialogs;

namespace
{
// Expected texts shared by the connect tests: one for ports named like the upgrade port, the other
// for ports of no known product.
const juce::String upgradeModeText =
    "It looks like your device is already in firmware upgrade mode. \nPlease turn "
    "off and turn on the device and try again.";
const juce::String notUpgradableText = "This device is not able to be upgraded by this software.";
} // namespace

TEST_F(WizardStep, connectRecognisesTheProductFromThePortName)
{
    // A second port is added so the picker has a real choice. The product id comes from the chosen
    // name, giving 143 rather than the 141 the wizard started with.
    addPorts("Other Synth");
    addPorts("Dravin 5 Quib");
    makeWizard(141);
    dialogs.pickerAnswers.push_back(Scripted::choose("Dravin 5 Quib"));
    click(1);

    EXPECT_EQ(dialogs.pickerTitles, juce::StringArray("Choose Your Vorla Device"));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(title(), "Firmware Upgrade: Dravin 5 Quib");
    EXPECT_EQ(wizard().getProductId(), 143);
    EXPECT_EQ(wizard().getSelectedDeviceName(), "Dravin 5 Quib");
    EXPECT_EQ(enabledSteps(), "1 2");
    EXPECT_TRUE(dialogs.pauses.empty()) << "an input was there at once";
}

TEST_F(WizardStep, connectExplainsPortsOfNoKnownProduct)
{
    struct Case
    {
        const char* port;
        bool testFlag;
        juce::String message;
    };
    // The upper-case name, the numbered name and the capitalised "upgrader" name all get the
    // upgrade-mode text. The all-lower-case "upgrader" name does not. With the test flag set, no
    // message appears, and the wizard keeps product 144 and reaches index 0.
    const Case cases[] = {
        {"Vorla firmware upgrade", false, upgradeModeText},
        {"VORLA FIRMWARE UPGRADE 2", false, upgradeModeText},
        {"Vorla firmware upgrader", false, upgradeModeText},
        {"vorla firmware upgrader", false, notUpgradableText},
        {"Other Synth", false, notUpgradableText},
        {"Vorla firmware upgrade", true, {}},
        {"Other Synth", true, {}},
    };
    for (const auto& c : cases)
    {
        addPorts(c.port);
        makeWizard(144);
        // Set after the wizard is built, once per case, so each case runs with its own flag value.
        vorla::bTest = c.testFlag;
        dialogs.messages.clear();
        dialogs.pickerAnswers.push_back(Scripted::choose(c.port));
        click(1);

        if (c.message.isEmpty())
        {
            EXPECT_TRUE(dialogs.messages.empty()) << c.port;
            EXPECT_EQ(title(), "Firmware Upgrade: Dravin 6 Quib") << "the initial product";
            EXPECT_EQ(wizard().getProductId(), 144);
            EXPECT_EQ(wizard().getCurrentStep(), 0);
        }
        else
        {
            ASSERT_EQ(dialogs.messages.size(), 1u) << c.port;
            EXPECT_EQ(dialogs.messages[0].icon, juce::MessageBoxIconType::InfoIcon);
            EXPECT_EQ(dialogs.messages[0].title, "Firmware Upgrade");
            EXPECT_EQ(dialogs.messages[0].text, c.message) << c.port;
            EXPECT_EQ(wizard().getCurrentStep(), -1);
            EXPECT_EQ(enabledSteps(), "1");
        }
        // Each case destroys its window and removes its port, so the next case's picker lists only
        // its own port.
        window.reset();
        ports.removePorts(c.port);
    }
}

TEST_F(WizardStep, connectWaitsUpToFiveSecondsForAnInputAndCountsInTheTitle)
{
    makeWizard();
    juce::StringArray titlesAtPauses;
    // Each pause records the title. The picker callback records it once more and returns 0, which
    // the last check treats as a cancelled picker.
    dialogs.onPause = [&](int) { titlesAtPauses.add(title()); };
    dialogs.pickerAnswers.push_back(
        [&](juce::Component&)
        {
            titlesAtPauses.add(title());
            return 0;
        });
    click(1);

    // The title shows how many pauses have already passed. The first pause sees the plain title,
    // the fifth sees (4), and the picker, opened after the fifth, sees (5).
    EXPECT_EQ(dialogs.pauses, (std::vector<int>{1000, 1000, 1000, 1000, 1000}));
    EXPECT_EQ(titlesAtPauses,
              juce::StringArray("Firmware Upgrade", "Firmware Upgrade: (1)", "Firmware Upgrade: (2)",
                                "Firmware Upgrade: (3)", "Firmware Upgrade: (4)", "Firmware Upgrade: (5)"));
    EXPECT_EQ(dialogs.pickerTitles.size(), 1) << "the picker opens anyway";
    EXPECT_EQ(title(), "Firmware Upgrade") << "a cancelled picker clears the title";
}

TEST_F(WizardStep, connectStopsWaitingWhenAnInputAppears)
{
    makeWizard();
    dialogs.onPause = [&](int)
    {
        // The port appears during the second pause, so the check that would lead to a third pause
        // finds an input and waiting stops at two.
        if (dialogs.pauses.size() == 2)
            addPorts("Dravin 5 Quib");
    };
    dialogs.pickerAnswers.push_back(Scripted::choose("Dravin 5 Quib"));
    click(1);
    EXPECT_EQ(dialogs.pauses.size(), 2u);
    EXPECT_EQ(title(), "Firmware Upgrade: Dravin 5 Quib");
}

TEST_F(WizardStep, connectWithNoPortAtAllConfirmsAnEmptyName)
{
    makeWizard();
    // With no port listed, confirming the picker selects an empty name. That name is reported as
    // not upgradable and stored as the selected device.
    dialogs.pickerAnswers.push_back(Scripted::confirmSelection());
    click(1);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, notUpgradableText);
    EXPECT_EQ(wizard().getSelectedDeviceName(), "");
}

TEST_F(WizardStep, connectKeepsTheRouteChosenWithM)
{
    addPorts("Dravin 5 Quib");
    makeWizard(143, true);
    // M switches to the offline route before connect, and the checks below expect step 1 not to
    // switch it back.
    wizard().keyPressed(juce::KeyPress('M'));
    ASSERT_FALSE(wizard().isOnline());
    dialogs.pickerAnswers.push_back(ScriptedUpgradeDialogs::choose("Dravin 5 Quib"));
    click(1);
    ASSERT_EQ(wizard().getCurrentStep(), 0);
    EXPECT_FALSE(wizard().isOnline());
    EXPECT_EQ(stepButton(4).getButtonText(), "Load File");
}

TEST_F(WizardStep, activateNeedsTheUpgradePortWordsAsWholeWordsOrInThisCase)
{
    struct Case
    {
        const char* port;
        bool accepted;
    };
    // Accepted names are the plain, upper-case, numbered and capitalised "upgrader" forms. The
    // all-lower-case "upgrader" and a product name are refused.
    const Case cases[] = {
        {"Vorla firmware upgrade", true},   {"VORLA FIRMWARE UPGRADE", true},
        {"Vorla firmware upgrade 2", true}, {"Vorla firmware upgrader", true},
        {"vorla firmware upgrader", false}, {"Dravin 5 Quib", false},
    };
    for (const auto& c : cases)
    {
        addPorts(c.port);
        makeWizard();
        // Index 1 enables steps 1 to 3, the state after erase, so step 3 is the next step.
        wizard().updateProgress(1);
        dialogs.messages.clear();
        dialogs.pickerAnswers.push_back(Scripted::choose(c.port));
        click(3);

        // In every case the last pause is 500 ms, and the chosen port name is stored whether or
        // not it is accepted.
        EXPECT_EQ(dialogs.pauses.back(), 500);
        EXPECT_EQ(wizard().getUpgradeDeviceName(), c.port);
        if (c.accepted)
        {
            EXPECT_TRUE(dialogs.messages.empty()) << c.port;
            // Acceptance moves to index 2 with steps 2 to 4 enabled. Refusal, below, keeps index 1
            // with steps 1 to 3.
            EXPECT_EQ(wizard().getCurrentStep(), 2) << c.port;
            EXPECT_EQ(enabledSteps(), "2 3 4") << c.port;
        }
        else
        {
            ASSERT_EQ(dialogs.messages.size(), 1u) << c.port;
            EXPECT_EQ(dialogs.messages[0].icon, juce::MessageBoxIconType::WarningIcon);
            EXPECT_EQ(dialogs.messages[0].title, "Step 3");
            EXPECT_EQ(dialogs.messages[0].text, "Please select the unit \"Vorla firmware upgrade\"");
            EXPECT_EQ(wizard().getCurrentStep(), 1);
            EXPECT_EQ(enabledSteps(), "1 2 3");
        }
        window.reset();
        ports.removePorts(c.port);
    }
}

TEST_F(WizardStep, activateWithTheTestFlagTakesAnyPort)
{
    addPorts("Other Synth");
    makeWizard();
    // With the test flag, a port of no known product is accepted and the wizard moves to index 2.
    vorla::bTest = true;
    dialogs.pickerAnswers.push_back(Scripted::choose("Other Synth"));
    click(3);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(wizard().getCurrentStep(), 2);
}

TEST_F(WizardStep, activateSaysWhenThePortDoesNotOpen)
{
    addPorts("Vorla firmware upgrade");
    // The port is listed but refuses to open. The message names the port, and steps 1 to 3 stay
    // enabled.
    ports.setOutputRefusesToOpen("Vorla firmware upgrade", true);
    makeWizard();
    dialogs.pickerAnswers.push_back(Scripted::choose("Vorla firmware upgrade"));
    click(3);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, juce::MessageBoxIconType::InfoIcon);
    EXPECT_EQ(dialogs.messages[0].title, "Midi Device");
    EXPECT_EQ(dialogs.messages[0].text,
              "Could not open the selected MIDI input device: Vorla firmware upgrade");
    EXPECT_EQ(enabledSteps(), "1 2 3");
}

TEST_F(WizardStep, cancelledActivateGoesBackToAfterErase)
{
    makeWizard();
    // No picker answer is queued, so the picker is cancelled without a message and the wizard sits
    // at index 1, as after erase.
    click(3);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(wizard().getCurrentStep(), 1);
    EXPECT_EQ(enabledSteps(), "1 2 3");
}

TEST_F(WizardStep, loadFileChecksTheChosenFileAndSaysWhyItRefusesIt)
{
    struct Case
    {
        int productId;
        const char* file;
        int size;
        const char* refusal; // null: accepted
    };
    // The accepted size range is 512 to 63487 bytes inclusive: 512 and 63487 pass, while 100 and
    // 63488 are refused. The capitalised Dravin_4S name passes for 112, while the _vst_ name
    // passes only for 134.
    const Case cases[] = {
        {143, "dravin_5_quib_1.2.bin", 600, nullptr},
        {112, "Dravin_4S_1.3.bin", 512, nullptr},
        {143, "dravin_5_quib_1.2.bin", 63487, nullptr},
        {112, "dravin_4s_vst_1.3.bin", 600, "Not the matching firmware!"},
        {134, "dravin_4s_vst_1.3.bin", 600, nullptr},
        {143, "dravin_5_quib_1.2.bin", 100,
         "dravin_5_quib_1.2.bin: 100 bytes; a firmware image has 512 to 63487 bytes"},
        {143, "dravin_5_quib_1.2.bin", 63488,
         "dravin_5_quib_1.2.bin: 63488 bytes; a firmware image has 512 to 63487 bytes"},
    };
    for (const auto& c : cases)
    {
        // An offline wizard at index 2, so step 4 opens the file chooser with the *.bin pattern
        // directly.
        makeWizard(c.productId, false);
        wizard().updateProgress(2);
        dialogs.messages.clear();
        const auto file = firmwareFile(c.file, c.size);
        dialogs.fileAnswers.push_back([file] { return file; });
        click(4);

        EXPECT_EQ(dialogs.chooserTitles.joinIntoString("|"), "Choose The Firmware File");
        EXPECT_EQ(dialogs.chooserPatterns.joinIntoString("|"), "*.bin");
        if (c.refusal == nullptr)
        {
            EXPECT_TRUE(dialogs.messages.empty()) << c.file;
            EXPECT_EQ(enabledSteps(), "3 4 5") << c.file;
            EXPECT_EQ(label("heading").getText(), "Ready to write " + juce::String(c.file) + " (" +
                                                      juce::String(c.size) + " bytes): click \"Upgrade\"");
        }
        else
        {
            ASSERT_EQ(dialogs.messages.size(), 1u) << c.file;
            EXPECT_EQ(dialogs.messages[0].icon, juce::MessageBoxIconType::WarningIcon);
            EXPECT_EQ(dialogs.messages[0].title, "Load File");
            EXPECT_EQ(dialogs.messages[0].text, c.refusal);
            EXPECT_EQ(enabledSteps(), "3 4");
            EXPECT_EQ(label("heading").getText(),
                      juce::String(c.file) + " cannot be written: choose another firmware file");
        }
        // Chooser records are cleared per case, so the joined-string checks above see only this
        // case's chooser.
        dialogs.chooserTitles.clear();
        dialogs.chooserPatterns.clear();
        window.reset();
    }
}

TEST_F(WizardStep, aRefusedFileLeavesLoadFileReadyForAnother)
{
    makeWizard(143, false);
    wizard().updateProgress(2);
    // A refused file leaves index 2, so the next click opens the chooser again. The message count
    // stays at 1 afterwards, showing the good file adds no message.
    const auto small = firmwareFile("dravin_5_quib_1.2.bin", 100);
    dialogs.fileAnswers.push_back([small] { return small; });
    click(4);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(wizard().getCurrentStep(), 2);

    const auto good = firmwareFile("dravin_5_quib_1.3.bin", 3000);
    dialogs.fileAnswers.push_back([good] { return good; });
    click(4);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(wizard().getCurrentStep(), 3);
    EXPECT_EQ(enabledSteps(), "3 4 5");
    EXPECT_EQ(label("heading").getText(),
              "Ready to write dravin_5_quib_1.3.bin (3000 bytes): click \"Upgrade\"");
}

TEST_F(WizardStep, cancelledFileChooserChangesNothingMore)
{
    makeWizard(143, false);
    wizard().updateProgress(2);
    click(4);
    EXPECT_EQ(dialogs.chooserTitles.size(), 1);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(enabledSteps(), "3 4");
}

TEST_F(WizardStep, selectFirmwareDoesNotRunTwiceAtOnce)
{
    makeWizard(143, false);
    const auto file = firmwareFile("dravin_5_quib_1.2.bin", 600);
    // The chooser callback clicks step 4 again while the first run is still inside the chooser.
    // One chooser title afterwards shows the nested click was ignored.
    dialogs.fileAnswers.push_back(
        [&]
        {
            click(4);
            return file;
        });
    click(4);
    EXPECT_EQ(dialogs.chooserTitles.size(), 1) << "the click during the step did nothing";
    EXPECT_EQ(enabledSteps(), "3 4 5");

    dialogs.fileAnswers.push_back([&] { return file; });
    click(4);
    EXPECT_EQ(dialogs.chooserTitles.size(), 2) << "the step runs again once it has ended";
}

TEST_F(WizardStep, aHugeFileIsRefusedWhenChosenWithoutBeingRead)
{
    addPorts("Vorla firmware upgrade");
    makeWizard(143, false);
    dialogs.pickerAnswers.push_back(Scripted::choose("Vorla firmware upgrade"));
    click(3);
    ASSERT_EQ(wizard().getCurrentStep(), 2);

    // 8ull << 30 is 8 × 2^30 = 8589934592 bytes. resize_file extends the empty file to that
    // length, and the message reports exactly that size, so the refusal rests on the size alone.
    const auto huge = folder.getFile().getChildFile("dravin_5_quib_9.9.bin");
    huge.create();
    std::filesystem::resize_file(huge.getFullPathName().toStdString(), 8ull << 30);
    dialogs.fileAnswers.push_back([huge] { return huge; });
    click(4);
    EXPECT_EQ(wizard().getCurrentStep(), 2) << "the wizard stays where another file can be chosen";

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, juce::MessageBoxIconType::WarningIcon);
    EXPECT_EQ(dialogs.messages[0].title, "Load File");
    EXPECT_EQ(dialogs.messages[0].text,
              "dravin_5_quib_9.9.bin: 8589934592 bytes; a firmware image has 512 to 63487 bytes");
}

TEST_F(WizardStep, afterAFailedUploadOnlyConnectIsEnabledAndTheNamesAreEmpty)
{
    addPorts("Dravin 5 Quib");
    makeWizard(143, false);
    dialogs.pickerAnswers.push_back(Scripted::choose("Dravin 5 Quib"));
    click(1);
    ASSERT_EQ(wizard().getSelectedDeviceName(), "Dravin 5 Quib");
    wizard().updateProgress(3);

    // No step 3 ran, so no MIDI input is open and the upload fails. The wizard then returns to its
    // opening state: only connect enabled, index -1, progress 0, empty device names and the plain
    // heading.
    click(5);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].title, "Firmware Upgrade Error");
    EXPECT_EQ(dialogs.messages[0].text, "No MIDI input device is open");
    EXPECT_EQ(enabledSteps(), "1");
    EXPECT_EQ(wizard().getCurrentStep(), -1);
    EXPECT_EQ(wizard().getProgress(), 0.0);
    EXPECT_EQ(wizard().getSelectedDeviceName(), "");
    EXPECT_EQ(wizard().getUpgradeDeviceName(), "");
    EXPECT_EQ(label("heading").getText(), "Firmware Upgrade");
    // Three pauses are still taken on this failing path, even though nothing is written.
    EXPECT_EQ(dialogs.pauses, (std::vector<int>{800, 300, 600}));
}
