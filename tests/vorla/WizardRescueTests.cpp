// "Connect" on a device already in firmware upgrade mode: the box's "Upgrade It Now", the model
// picker, and the steps from "Activate" on.
#include "tests/vorla/WizardFixture.h"
#include "vorla/firmware/UpgradeLock.h"

using WizardRescue = WizardTest;
using Scripted = ScriptedUpgradeDialogs;

namespace
{
// The port name these tests choose at Connect to reach the already-in-upgrade-mode path.
constexpr const char* upgradePort = "Vorla firmware upgrade";
} // namespace

// The flow runs like this. Connect picks the upgrade port, and a message box warns and offers
// "Upgrade It Now". Taking the offer opens a model picker with the wizard's initial model
// preselected. The chosen model replaces the product id (144 becomes 142), and the wizard lands on
// step index 1 with progress 0.4.
TEST_F(WizardRescue, upgradeItNowAsksTheModelAndGoesOnAtActivateWithIt)
{
    int sentToTheOrdinaryPort = 0;
    // The ordinary output counts every message it gets, so the test can show the rescue never
    // sends to it.
    ports.addOutput("Dravin 6 Quib", [&](const juce::MidiMessage&) { ++sentToTheOrdinaryPort; });
    ports.addInput("Dravin 6 Quib");
    addPorts(upgradePort);
    makeWizard(144);
    dialogs.takeOffer = true;
    juce::StringArray models;
    juce::String preselected;
    // pickerAnswers are used in order: first the port picker, then the model picker. seeing()
    // records the offered models and the preselection before choosing.
    dialogs.pickerAnswers.push_back(Scripted::choose(upgradePort));
    dialogs.pickerAnswers.push_back(Scripted::seeing(models, preselected, Scripted::choose("Dravin 4 Quib")));
    click(1);

    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              "It looks like your device is already in firmware upgrade mode. \nPlease "
              "turn off and turn on the device and try again.");
    EXPECT_EQ(dialogs.offers, juce::StringArray("Upgrade It Now"));
    EXPECT_EQ(dialogs.pickerTitles,
              juce::StringArray("Choose Your Vorla Device", "Choose Your Device Model"));
    EXPECT_EQ(models, juce::StringArray("Dravin 3 Quib", "Dravin 4 Quib", "Dravin 5 Quib", "Dravin 6 Quib",
                                        "Dravin 8 Quib"));
    EXPECT_EQ(preselected, "Dravin 6 Quib") << "the editor's model comes preselected";

    EXPECT_EQ(wizard().getProductId(), 142);
    EXPECT_TRUE(wizard().isDeviceInUpgradeMode());
    EXPECT_EQ(wizard().getCurrentStep(), 1) << "as if \"Erase\" had run";
    EXPECT_DOUBLE_EQ(wizard().getProgress(), 0.4);
    // Step 2 stays disabled because the device is already in upgrade mode.
    EXPECT_EQ(enabledSteps(), "1 3") << "no upgrade request to the upgrade port";
    EXPECT_EQ(title(), "Firmware Upgrade: Dravin 4 Quib in firmware upgrade mode");
    EXPECT_EQ(label("heading").getText(), "Already in firmware upgrade mode: go on with \"Activate\"");
    EXPECT_EQ(sentToTheOrdinaryPort, 0);
    // After the rescue a second owner cannot take the upgrade lock.
    vorla::UpgradeLock::Refusal refusal;
    EXPECT_EQ(vorla::UpgradeLock::tryAcquire("another", refusal), nullptr) << "the wizard holds the lock";

    // Activate asks for a port again. Choosing the upgrade port advances to step index 2 and makes
    // it the upgrade device.
    dialogs.pickerAnswers.push_back(Scripted::choose(upgradePort));
    click(3);
    EXPECT_EQ(wizard().getCurrentStep(), 2);
    EXPECT_EQ(wizard().getUpgradeDeviceName(), upgradePort);
    EXPECT_EQ(enabledSteps(), "3 4");
    EXPECT_EQ(label("heading").getText(), "Already in firmware upgrade mode: go on with \"Load File\"");

    // The heading quotes both the file's name and its 1024-byte size.
    const auto file = firmwareFile("dravin_4_quib_1.3.bin", 1024);
    dialogs.fileAnswers.push_back([file] { return file; });
    click(4);
    EXPECT_EQ(wizard().getCurrentStep(), 3);
    EXPECT_EQ(enabledSteps(), "3 4 5");
    EXPECT_EQ(label("heading").getText(),
              "Ready to write dravin_4_quib_1.3.bin (1024 bytes): click \"Upgrade\"");

    // A later "Connect" of an ordinary port leaves the device-in-upgrade-mode state behind.
    dialogs.pickerAnswers.push_back(Scripted::choose("Dravin 6 Quib"));
    click(1);
    EXPECT_FALSE(wizard().isDeviceInUpgradeMode());
    EXPECT_EQ(enabledSteps(), "1 2");
    EXPECT_EQ(label("heading").getText(), "Upgrade Progress");
    EXPECT_EQ(sentToTheOrdinaryPort, 0);
}

// The initial product is preselected only when it is one of the listed models; 126 and 2000 fall
// back to the first, "Dravin 3 Quib". Confirming the preselection then gives product 141.
TEST_F(WizardRescue, theModelPickerPreselectsTheEditorsModelOrTheFirst)
{
    struct Case
    {
        int initial;
        const char* preselected;
        int pid;
    };
    for (const auto& c : {Case{141, "Dravin 3 Quib", 141}, Case{145, "Dravin 8 Quib", 145},
                          Case{126, "Dravin 3 Quib", 141}, Case{2000, "Dravin 3 Quib", 141}})
    {
        // The ports are fixture members that persist across passes, so the upgrade port is added
        // only once; window.reset at the end makes each pass build a new wizard.
        if (!ports.inputNames().contains(upgradePort))
            addPorts(upgradePort);
        makeWizard(c.initial);
        dialogs.takeOffer = true;
        juce::StringArray models;
        juce::String selected;
        dialogs.pickerAnswers.push_back(Scripted::choose(upgradePort));
        dialogs.pickerAnswers.push_back(Scripted::seeing(models, selected, Scripted::confirmSelection()));
        click(1);
        EXPECT_EQ(selected, c.preselected) << c.initial;
        EXPECT_EQ(wizard().getProductId(), c.pid) << c.initial;
        window.reset();
    }
}

// There are three ways to abort: declining the offer, cancelling the model picker, or finding the
// lock held by another upgrade. Each leaves the wizard at step -1 with only Connect enabled and
// the plain title.
TEST_F(WizardRescue, okCancelOrARefusedLockLeaveTheWizardAtItsStart)
{
    struct Case
    {
        const char* what;
        bool takeOffer;
        bool cancelModel;
        bool lockHeldElsewhere;
        juce::String lastMessage;
    };
    const Case cases[] = {
        {"OK", false, false, false, {}},
        {"model picker cancelled", true, true, false, {}},
        {"another upgrade running", true, false, true, "then click \"Connect\" again."},
    };
    addPorts(upgradePort);
    for (const auto& c : cases)
    {
        vorla::UpgradeLock::Refusal refusal;
        // The other owner's lock stays in scope through the click, so the wizard's own attempt is
        // refused.
        auto other = c.lockHeldElsewhere ? vorla::UpgradeLock::tryAcquire("tesk upgrade", refusal) : nullptr;
        makeWizard(143);
        // Clears the records left by earlier passes so the counts below cover this pass only.
        dialogs.messages.clear();
        dialogs.pickerTitles.clear();
        dialogs.takeOffer = c.takeOffer;
        dialogs.pickerAnswers.push_back(Scripted::choose(upgradePort));
        dialogs.pickerAnswers.push_back(c.cancelModel ? Scripted::cancel()
                                                      : Scripted::choose("Dravin 5 Quib"));
        click(1);
        // Drops any unused answer, e.g. the model answer when the offer is declined, so it cannot
        // feed the next pass.
        dialogs.pickerAnswers.clear();

        // Declining the offer shows only the port picker; taking it adds the model picker.
        EXPECT_EQ(dialogs.pickerTitles.size(), c.takeOffer ? 2 : 1) << c.what;
        EXPECT_EQ(wizard().getCurrentStep(), -1) << c.what;
        EXPECT_FALSE(wizard().isDeviceInUpgradeMode()) << c.what;
        EXPECT_EQ(enabledSteps(), "1") << c.what;
        EXPECT_EQ(title(), "Firmware Upgrade") << c.what;
        if (c.lastMessage.isNotEmpty())
            EXPECT_TRUE(dialogs.messages.back().text.endsWith(c.lastMessage)) << dialogs.messages.back().text;
        else
            EXPECT_EQ(dialogs.messages.size(), 1u) << c.what;
        window.reset();
    }
}

// With the test flag set, choosing the upgrade port shows no message and no offer. The product
// stays 144, and the wizard moves to step index 0 as an ordinary Connect does. TearDown clears the
// flag afterwards.
TEST_F(WizardRescue, theTestFlagStillTakesTheUpgradePortWithTheInitialProduct)
{
    addPorts(upgradePort);
    makeWizard(144);
    vorla::bTest = true;
    dialogs.takeOffer = true;
    dialogs.pickerAnswers.push_back(Scripted::choose(upgradePort));
    click(1);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(dialogs.offers.isEmpty());
    EXPECT_EQ(wizard().getProductId(), 144);
    EXPECT_EQ(wizard().getCurrentStep(), 0);
    EXPECT_FALSE(wizard().isDeviceInUpgradeMode());
}
