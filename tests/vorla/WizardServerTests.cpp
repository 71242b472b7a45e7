// Step 4 against a loopback firmware server: the version picker, the download, and the fall-back
// to a local file.
#include "tests/support/LoopbackFirmwareServer.h"
#include "tests/vorla/WizardFixture.h"
#include "vorla/core/FirmwareServer.h"
#include "vorla/core/Network.h"

#include <juce_cryptography/juce_cryptography.h>

using Scripted = ScriptedUpgradeDialogs;

// Each test here runs the wizard against the loopback server this fixture owns. SetUp points the
// firmware server address at that server, and TearDown puts both testing overrides back, so a case
// that changes the address or the network deadline does not carry that change into the next test.
class WizardServer : public WizardTest
{
protected:
    void SetUp() override
    {
        WizardTest::SetUp();
        // A fatal failure in SetUp stops Google Test from running the test body, so no case runs
        // against a server that is not listening.
        ASSERT_TRUE(server.isListening());
        vorla::FirmwareServer::setBaseAddressForTesting(server.baseUrl());
    }
    void TearDown() override
    {
        // Clears the two testing overrides before the base fixture tears down, in reverse of the
        // order SetUp applied them.
        vorla::FirmwareServer::setBaseAddressForTesting({});
        vorla::Network::setDeadlineForTesting(0);
        WizardTest::TearDown();
    }

    // The wizard in online mode, connected to a 'Dravin 5 Quib', at step 4.
    void atSelectVersion()
    {
        // The loop tests call this once per case and never remove the port, so it is added only
        // when it is not already listed.
        if (!ports.inputNames().contains("Dravin 5 Quib"))
            addPorts("Dravin 5 Quib");
        // Starts with product 141. The connect step below replaces it with the product recognised
        // from the port name, which the connect tests show is 143 for this name.
        makeWizard(141, true);
        dialogs.pickerAnswers.push_back(Scripted::choose("Dravin 5 Quib"));
        // Step 1 uses the picker answer queued just above. Its picker title is then cleared, so
        // each test sees only the pickers opened by step 4.
        click(1);
        dialogs.pickerTitles.clear();
        // Index 2 enables steps 1 to 4. This goes straight to the state after step 3 without
        // running erase or activate.
        wizard().updateProgress(2);
    }

    void publish(const juce::String& entries) const
    {
        // Wraps the entries in the firmwares root element. With no entries, it publishes a list
        // that holds nothing.
        server.addFile("firmware.xml", "<firmwares>" + entries + "</firmwares>");
    }

    static juce::String entry(int pid, const juce::String& version, const juce::String& fw,
                              const juce::String& sha256 = {})
    {
        // Builds one self-closing firmware element. Every entry carries the name Dravin 5 Quib
        // whatever its pid, and the sha256 attribute is left out when no hash is given. For
        // example, entry(143, "1.4", "a.bin") gives <firmware pid="143" name="Dravin 5 Quib"
        // version="1.4" fw="a.bin"/>.
        return "<firmware pid=\"" + juce::String(pid) + "\" name=\"Dravin 5 Quib\" version=\"" + version +
               "\" fw=\"" + fw + "\"" + (sha256.isEmpty() ? "" : " sha256=\"" + sha256 + "\"") + "/>";
    }

    static juce::MemoryBlock image(int size)
    {
        // Byte i is i*13 cast to char, so two images of the same size are byte for byte equal.
        // This is why hashing image(1199) cannot match a served image(1200).
        juce::MemoryBlock data(static_cast<size_t>(size));
        for (int i = 0; i < size; ++i)
            data[i] = static_cast<char>(i * 13);
        return data;
    }

    LoopbackFirmwareServer server;
};

TEST_F(WizardServer, saysWhyItTakesALocalFileWhenTheServerHasNothingForTheProduct)
{
    const juce::String unreachable = "The firmware server cannot be reached: choose a firmware file";
    const juce::String nothing =
        "The firmware server has no firmware for the Dravin 5 Quib: choose a firmware file";
    struct Case
    {
        const char* what;
        std::function<void()> arrange;
        juce::String heading;
    };
    // The first two cases expect the unreachable heading: a closed port, and a reachable server
    // with no firmware.xml. The last two expect the no-firmware heading: a list holding only pids
    // 142 and 141, and an empty list.
    const Case cases[] = {
        {"server unreachable",
         [] { vorla::FirmwareServer::setBaseAddressForTesting(LoopbackFirmwareServer::closedPortUrl()); },
         unreachable},
        {"no list", [this] { vorla::FirmwareServer::setBaseAddressForTesting(server.baseUrl()); },
         unreachable},
        {"list of other products",
         [this] { publish(entry(142, "1.0", "d4q.bin") + entry(141, "1.0", "d3q.bin")); }, nothing},
        {"empty list", [this] { publish({}); }, nothing},
    };
    for (const auto& c : cases)
    {
        c.arrange();
        atSelectVersion();
        dialogs.chooserTitles.clear();
        juce::String headingWhileChoosing;
        // The chooser callback reads the heading while the chooser is open, then returns an empty
        // File. The checks below treat that answer as a cancel.
        dialogs.fileAnswers.push_back(
            [&]
            {
                headingWhileChoosing = label("heading").getText();
                return juce::File();
            });
        // The expected result is that no picker and no message box open, only the file chooser.
        // The wizard switches itself offline and relabels step 4 as Load File.
        click(4);
        EXPECT_EQ(dialogs.chooserTitles, juce::StringArray("Choose The Firmware File")) << c.what;
        EXPECT_TRUE(dialogs.pickerTitles.isEmpty()) << c.what;
        EXPECT_TRUE(dialogs.messages.empty()) << c.what;
        EXPECT_EQ(headingWhileChoosing, c.heading) << c.what;
        EXPECT_EQ(label("heading").getText(), c.heading) << c.what << ": cancelled, the heading stays";
        EXPECT_FALSE(wizard().isOnline()) << c.what;
        EXPECT_EQ(stepButton(4).getButtonText(), "Load File") << c.what;

        // The next click goes to the file at once; M goes back to the server.
        dialogs.chooserTitles.clear();
        // Counts the server's requests so far. The second click must go straight to the chooser
        // without asking the server again.
        const auto asked = server.requestedPaths().size();
        click(4);
        EXPECT_EQ(dialogs.chooserTitles.size(), 1) << c.what;
        EXPECT_EQ(server.requestedPaths().size(), asked) << c.what << ": the server was asked again";
        wizard().keyPressed(juce::KeyPress('M'));
        EXPECT_EQ(stepButton(4).getButtonText(), "Select Version") << c.what;
        // Destroys the window so the next case builds a fresh wizard from atSelectVersion.
        window.reset();
    }
}

TEST_F(WizardServer, offersTheProductsVersionsAndLoadsTheChosenOne)
{
    const auto data = image(1200);
    server.addFile("d5q_1.4.bin", data);
    // The 1.4 image is served with its real hash, and 1.3 is listed but never served. Pid 142
    // belongs to another product, so only the two pid-143 versions should be offered, in list
    // order.
    publish(entry(142, "2.0", "d4q.bin") +
            entry(143, "1.4", "d5q_1.4.bin", juce::SHA256(data).toHexString()) +
            entry(143, "1.3", "d5q_1.3.bin"));
    atSelectVersion();
    juce::StringArray offered;
    juce::String selected;
    // Records what was offered and selected, then confirms the default. The heading check below
    // shows the default is the first entry, v1.4.
    dialogs.pickerAnswers.push_back(Scripted::seeing(offered, selected, Scripted::confirmSelection()));
    click(4);

    EXPECT_EQ(dialogs.pickerTitles, juce::StringArray("Firmware Version"));
    EXPECT_EQ(offered, juce::StringArray("Dravin 5 Quib v1.4", "Dravin 5 Quib v1.3"));
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.chooserTitles.isEmpty());
    // Index 3 with steps 3 to 5 enabled is the same state a valid local file reaches in the step
    // tests.
    EXPECT_EQ(wizard().getCurrentStep(), 3);
    EXPECT_EQ(enabledSteps(), "3 4 5");
    EXPECT_TRUE(server.requestedPaths().contains("/d5q_1.4.bin"));
    EXPECT_EQ(label("heading").getText(),
              "Ready to write Dravin 5 Quib v1.4 (1200 bytes): click \"Upgrade\"");
}

TEST_F(WizardServer, aDownloadThatFailsOrDoesNotMatchItsChecksumIsReported)
{
    server.addFile("d5q_1.4.bin", image(1200));
    struct Case
    {
        const char* what;
        juce::String entries;
    };
    const Case cases[] = {
        {"checksum differs", entry(143, "1.4", "d5q_1.4.bin", juce::SHA256(image(1199)).toHexString())},
        {"file missing", entry(143, "1.4", "d5q_9.9.bin")},
    };
    for (const auto& c : cases)
    {
        publish(c.entries);
        atSelectVersion();
        dialogs.messages.clear();
        dialogs.pickerAnswers.push_back(Scripted::confirmSelection());
        click(4);
        // Either failure gives the same single warning and leaves steps 3 and 4 enabled, so
        // another try is possible.
        ASSERT_EQ(dialogs.messages.size(), 1u) << c.what;
        EXPECT_EQ(dialogs.messages[0].icon, juce::MessageBoxIconType::WarningIcon);
        EXPECT_EQ(dialogs.messages[0].title, "Firmware Donwload");
        EXPECT_EQ(dialogs.messages[0].text, "Could not download firmware file");
        EXPECT_EQ(enabledSteps(), "3 4") << c.what;
        window.reset();
    }
}

// A download that moves runs past the list's deadline, with its progress in the heading.
TEST_F(WizardServer, aSlowDownloadRunsUntilItEndsShowingItsProgress)
{
    // With a 1000 ms deadline in force, the test expects the download of the slow/ path to end
    // with the full 1200-byte image rather than a failure message.
    vorla::Network::setDeadlineForTesting(1000);
    publish(entry(143, "1.4", "slow/d5q_1.4.bin"));
    server.addFile("d5q_1.4.bin", image(1200));
    atSelectVersion();
    dialogs.pickerAnswers.push_back(Scripted::confirmSelection());
    const auto heading = [this] { return dynamic_cast<juce::Label&>(child("heading")).getText(); };
    juce::StringArray headings;
    // The condition always returns false, so the action never fires. The watcher only samples each
    // distinct heading while the download runs.
    const WhenDuringStep watch(
        [&]
        {
            headings.addIfNotAlreadyThere(heading());
            return false;
        },
        [] {});
    click(4);

    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages[0].text;
    EXPECT_EQ(wizard().getCurrentStep(), 3) << "the image was taken";
    EXPECT_EQ(heading(), "Ready to write Dravin 5 Quib v1.4 (1200 bytes): click \"Upgrade\"");
    int percentages = 0;
    // Counts distinct headings of the form "Downloading... N%". More than three shows the heading
    // was updated repeatedly during one transfer.
    for (const auto& shown : headings)
        percentages += shown.startsWith("Downloading... ") && shown.endsWith("%") ? 1 : 0;
    EXPECT_GT(percentages, 3) << headings.joinIntoString(" | ");
}

TEST_F(WizardServer, cancelledVersionPickerEndsTheStepWithoutAFileChooser)
{
    publish(entry(143, "1.4", "d5q_1.4.bin"));
    atSelectVersion();
    // No picker answer is queued, so the version picker is cancelled. The step ends with steps 3
    // and 4 enabled and no chooser.
    click(4);
    EXPECT_EQ(dialogs.pickerTitles.size(), 1);
    EXPECT_TRUE(dialogs.chooserTitles.isEmpty());
    EXPECT_EQ(enabledSteps(), "3 4");
}

TEST_F(WizardServer, aSecondClickDuringTheDownloadDoesNothingAndClosingEndsIt)
{
    publish(entry(143, "1.4", "stall/d5q_1.4.bin"));
    server.addFile("d5q_1.4.bin", image(1200));
    atSelectVersion();
    dialogs.pickerAnswers.push_back(Scripted::confirmSelection());

    int step = 0;
    // Fires once the server has seen the stall/ request. The nested click and the close then run
    // while that download is still open, and the elapsed-time check below shows closing ended it
    // well within 5 s.
    WhenDuringStep clickAndClose([&] { return server.requestedPaths().contains("/stall/d5q_1.4.bin"); },
                                 [&]
                                 {
                                     click(4);
                                     step = wizard().getCurrentStep();
                                     window->closeButtonPressed();
                                 });
    const auto started = juce::Time::getMillisecondCounterHiRes();
    click(4);

    ASSERT_TRUE(clickAndClose.fired);
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - started, 5000.0) << "the download was ended";
    EXPECT_EQ(dialogs.pickerTitles.size(), 1) << "the second click opened nothing";
    // Index 2 was still current inside the nested click, so step 4 had not finished when the
    // second click came.
    EXPECT_EQ(step, 2);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.chooserTitles.isEmpty());
}

// A device found in upgrade mode gets the versions of the model the user named, and no other
// model's: the port name of a device in upgrade mode tells nothing.
TEST_F(WizardServer, aDeviceInUpgradeModeIsOfferedTheVersionsOfTheChosenModelOnly)
{
    // All three entries are named Dravin 5 Quib but have different pids. Choosing the model Dravin
    // 4 Quib must yield only the pid-142 entry, showing the product comes from the chosen model
    // and not from the wizard's initial 143.
    publish(entry(142, "2.0", "d4q.bin") + entry(143, "1.4", "d5q_1.4.bin") + entry(141, "1.1", "d3q.bin"));
    addPorts("Vorla firmware upgrade");
    makeWizard(143, true);
    // Accepting the offer made for an upgrade-mode port means step 1 uses two picker answers: the
    // port, then the model.
    dialogs.takeOffer = true;
    dialogs.pickerAnswers.push_back(Scripted::choose("Vorla firmware upgrade"));
    dialogs.pickerAnswers.push_back(Scripted::choose("Dravin 4 Quib"));
    click(1);
    dialogs.pickerAnswers.push_back(Scripted::choose("Vorla firmware upgrade"));
    click(3);
    ASSERT_EQ(wizard().getCurrentStep(), 2);

    juce::StringArray offered;
    juce::String selected;
    dialogs.pickerAnswers.push_back(Scripted::seeing(offered, selected, Scripted::cancel()));
    click(4);
    EXPECT_EQ(offered, juce::StringArray("Dravin 5 Quib v2.0"))
        << "the entry of pid 142 (its name as listed)";
}
