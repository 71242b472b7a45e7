/*
 * Holds what each step button does, and the waits between the steps. Step 1 picks the device and
 * reads its product, or offers to go on with a device already in upgrade mode. Step 2 takes the
 * machine-wide upgrade lock and sends the upgrade request, and step 3 starts the MIDI handler on
 * the device's upgrade port. Step 4 loads an image, either from the server's list and a download
 * or from a local file, and step 5 uploads it and resets the wizard to step 1. Waits run the
 * message loop through pause or runMessageLoopUntil, so the window stays live and `closing` can
 * end them.
 */
#include "vorla/core/FirmwareDownload.h"
#include "vorla/core/FirmwareFile.h"
#include "vorla/core/FirmwareList.h"
#include "vorla/core/FirmwareListFetch.h"
#include "vorla/firmware/DeviceHelpers.h"
#include "vorla/firmware/UpgradeHelpers.h"
#include "vorla/firmware/UpgradeLock.h"
#include "vorla/firmware/UpgradeMode.h"
#include "vorla/wizard/DeviceSelectComponent.h"
#include "vorla/wizard/FirmwareSelectComponent.h"
#include "vorla/wizard/FirmwareUpgradeComponent.h"
#include "vorla/wizard/ModelSelectComponent.h"
#include "vorla/wizard/UpgradeDialogs.h"

#include <utility>

namespace vorla
{
namespace
{
const juce::String devicePickerTitle = "Choose Your Vorla Device";
const juce::String modelPickerTitle = "Choose Your Device Model";
const juce::String upgradeItNow = "Upgrade It Now";
const juce::String serverUnreachable = "The firmware server cannot be reached: choose a firmware file";

// How often step 1 looks for a MIDI input before it opens the picker anyway, and how long apart.
constexpr int inputAttempts = 5;
constexpr int inputAttemptMs = 1000;
// The device restarts into upgrade mode while the request's port stays open this long.
constexpr int restartWaitMs = 1300;
// Poll interval of runMessageLoopUntil: the window dispatches events for up to 32 ms between
// checks.
constexpr int transferPollMs = 32;

// Keeps the window alive until `done`; false when the application quits first (its message loop
// then no longer waits, so polling on would spin).
bool runMessageLoopUntil(const std::function<bool()>& done)
{
    // runDispatchLoopUntil returns false once the application is quitting.
    while (!done())
        if (!juce::MessageManager::getInstance()->runDispatchLoopUntil(transferPollMs))
            return false;
    return true;
}
} // namespace

void FirmwareUpgradeComponent::doStep1()
{
    selectedDeviceName.clear();
    // exchange clears the flag and reports whether it was set. The heading is therefore reset only
    // when an earlier run left it naming the upgrade-mode button.
    if (std::exchange(deviceInUpgradeMode, false))
        setHeading("Upgrade Progress");
    // Back to the start: the bar empties and only the first button is enabled.
    updateProgress(-1);

    // While no input is listed, the loop pauses up to five times for a second each, and the title
    // counts "(1)" to "(5)". The picker opens after the loop either way.
    for (int attempt = 1; attempt <= inputAttempts; ++attempt)
    {
        if (!DeviceHelpers::getDeviceNames(false).isEmpty())
            break;
        pause(inputAttemptMs);
        SetTitle(juce::String::formatted("(%d)", attempt));
    }

    DeviceSelectComponent picker;
    // Any result but 1 counts as a cancel, including a closing wizard's 0, and the title drops the
    // count.
    if (runPicker(picker, devicePickerTitle) != 1)
    {
        SetTitle({});
        return;
    }

    selectedDeviceName = picker.getLastSelectedDevice();
    product = picker.getSelectedProduct();
    productId = static_cast<int>(product);

    // A known product completes step 1. An unknown product in test mode goes on as the product the
    // wizard was opened for. An unknown device whose name reads as an upgrade port is taken to be
    // in upgrade mode already.
    if (!product.isUnknown())
    {
        SetTitle(product.getName());
        updateProgress(0);
    }
    else if (bTest)
    {
        productId = initialProductId;
        product = Product(productId);
        SetTitle(product.getName());
        updateProgress(0);
    }
    else if (DeviceHelpers::validDeviceName(selectedDeviceName, true))
    {
        // continueInUpgradeMode runs only when the user takes the "Upgrade It Now" offer, and no
        // box opens once closing.
        if (!closing &&
            UpgradeDialogs::current().showMessageWithOffer(
                juce::MessageBoxIconType::InfoIcon, "Firmware Upgrade",
                "It looks like your device is already in firmware upgrade mode. \nPlease turn off "
                "and turn on the device and try again.",
                upgradeItNow))
            continueInUpgradeMode();
    }
    else
    {
        showMessage(juce::MessageBoxIconType::InfoIcon, "Firmware Upgrade",
                    "This device is not able to be upgraded by this software.");
    }
}

void FirmwareUpgradeComponent::doStep2()
{
    // Resets to step 0 first, so a failure in enterUpgradeMode leaves the wizard there.
    updateProgress(0);
    enterUpgradeMode();
}

bool FirmwareUpgradeComponent::holdUpgradeLock(const juce::String& retryButton)
{
    // A lock held from an earlier step is kept and not taken again.
    if (upgradeLock != nullptr)
        return true;
    UpgradeLock::Refusal refusal;
    upgradeLock = UpgradeLock::tryAcquire("the firmware wizard of Dravin Quib Tesk", refusal);
    if (upgradeLock == nullptr)
    {
        // Capitalises the first letter, so a reason "x is busy" starts the message as "X is busy".
        const auto sentence = [](const juce::String& text)
        { return text.substring(0, 1).toUpperCase() + text.substring(1); };
        showMessage(juce::MessageBoxIconType::WarningIcon, "Firmware Upgrade",
                    sentence(refusal.reason) + ".\n\n" + sentence(refusal.remedy) + ", then click \"" +
                        retryButton + "\" again.");
    }
    return upgradeLock != nullptr;
}

void FirmwareUpgradeComponent::continueInUpgradeMode()
{
    // The picker starts from the product the wizard was opened for.
    ModelSelectComponent picker(initialProductId);
    if (runPicker(picker, modelPickerTitle) != 1)
    {
        SetTitle({});
        return;
    }
    // A refused lock asks the user to retry at the first button, which runs step 1 again and makes
    // the same offer.
    if (!holdUpgradeLock(UpgradeHelpers::buttonNameForStep(0, onlineMode)))
        return;

    // As if "Erase" had run: the device is in upgrade mode already, so nothing goes to an
    // ordinary port, and "Erase" stays disabled until the next "Connect".
    productId = picker.getSelectedProductId();
    product = Product(productId);
    deviceInUpgradeMode = true;
    SetTitle(product.getName() + " in firmware upgrade mode");
    // This marks step 1 done with the upgrade-mode flag set, so the heading comes from
    // standingHeading and names the button at index 2.
    updateProgress(1);
}

void FirmwareUpgradeComponent::enterUpgradeMode()
{
    // Notes whether this call takes the lock. A failed request then releases only a lock it took,
    // and keeps one held from continueInUpgradeMode or an earlier request.
    const bool lockTakenHere = upgradeLock == nullptr;
    if (!holdUpgradeLock(UpgradeHelpers::buttonNameForStep(1, onlineMode)))
        return;

    // `port` lives to the end of this method, so the request's port stays open through the wait
    // below.
    auto port = sendUpgradeRequest(selectedDeviceName, productId);
    if (port == nullptr)
    {
        if (lockTakenHere)
            upgradeLock.reset();
        showMessage(juce::MessageBoxIconType::WarningIcon, "Firmware Upgrade",
                    "Could not open the selected MIDI output device: " + selectedDeviceName);
        return;
    }

    updateProgress(1);
    // Even a closing wizard waits: its closing reset can only reach the device once the device
    // shows its upgrade port.
    pause(restartWaitMs, Pause::runsToItsEnd);
}

void FirmwareUpgradeComponent::doStep3()
{
    // Back to step 1 (buttons 0 to 2). Connect and the request button are then disabled while the
    // port is chosen.
    updateProgress(1);
    pause(500);
    ensureHandler();
    setButtonEnabled(0, false);
    setButtonEnabled(1, false);

    DeviceSelectComponent picker;
    // On a cancelled or closing picker the wizard stays at step 1, with Connect enabled again.
    if (runPicker(picker, devicePickerTitle) != 1)
    {
        updateProgress(1);
        setButtonEnabled(0, true);
        return;
    }

    upgradeDeviceName = picker.getLastSelectedDevice();
    // Only a name that reads as an upgrade port is accepted, unless the test flag is set.
    if (!bTest && !DeviceHelpers::validDeviceName(upgradeDeviceName, true))
    {
        showMessage(juce::MessageBoxIconType::WarningIcon, "Step 3",
                    "Please select the unit \"Vorla firmware upgrade\"");
        updateProgress(1);
        setButtonEnabled(0, true);
        return;
    }

    midiHandler->start(upgradeDeviceName);
    // Step 3 counts as done only when the handler's input really opened, and Connect stays
    // disabled from here.
    if (midiHandler->isOpen())
    {
        updateProgress(2);
        setButtonEnabled(0, false);
        return;
    }

    showMessage(juce::MessageBoxIconType::InfoIcon, "Midi Device",
                "Could not open the selected MIDI input device: " + upgradeDeviceName);
    updateProgress(1);
    setButtonEnabled(0, true);
}

void FirmwareUpgradeComponent::doStep4()
{
    // Static, so a click reaching this step through a nested message loop while it runs returns at
    // once, even one from another wizard instance. The flag set below clears when the step
    // returns.
    static bool running = false;
    if (running)
        return;

    updateProgress(2);
    setButtonEnabled(0, false);
    setButtonEnabled(1, false);
    ensureHandler();
    const UpgradeHelpers::ScopedFlag flag(running);

    if (onlineMode)
        selectFirmwareOnline();
    else
        loadLocalFirmware();
}

void FirmwareUpgradeComponent::selectFirmwareOnline()
{
    // Fetches the firmware list for the product that step 1 or continueInUpgradeMode set.
    const FirmwareListFetch fetch(static_cast<int>(product));
    // On application quit or a close, the step ends without a message.
    if (!runMessageLoopUntil([&] { return fetch.isFinished() || closing; }) || closing)
        return;
    firmwareList = fetch.getList();
    const auto result = fetch.getResult();

    // An empty list is tested before the result, so any fetch without entries falls back to a
    // local file, whether it failed or not. The heading tells a server with nothing for this
    // product apart from one that was not reached.
    if (firmwareList.getNumChildren() == 0)
    {
        // From here on step 4 takes a local file, until the user presses M.
        setOnlineMode(false);
        setHeading(result.getErrorMessage() == FirmwareList::noMatch
                       ? "The firmware server has no firmware for the " + product.getName() +
                             ": choose a firmware file"
                       : serverUnreachable);
        loadLocalFirmware();
        return;
    }

    // A failure that still came with entries is reported without a modal box, and step 4 ends.
    if (result.failed())
    {
        UpgradeDialogs::current().showMessageAsync(juce::MessageBoxIconType::NoIcon, "Firmware Upgrade",
                                                   result.getErrorMessage());
        return;
    }

    FirmwareSelectComponent picker(firmwareList);
    // A cancelled version picker ends step 4 with no image.
    if (runPicker(picker, "Firmware Version") != 1)
        return;

    downloadFirmware(picker.getDownloadUrl(), picker.getExpectedSha256(), picker.getChosenVersion());
}

void FirmwareUpgradeComponent::downloadFirmware(const juce::URL& url, const juce::String& expectedSha256,
                                                const juce::String& version)
{
    // The TemporaryFile deletes its file when it goes out of scope at the end of this method.
    // imageLoaded runs before that, so openProgram and the byte count in the heading still see the
    // downloaded file.
    const juce::TemporaryFile temporary;
    programFile = temporary.getFile();

    {
        FirmwareDownload download(url, programFile, expectedSha256);
        // Declared after `download`, so it sets runningDownload back to null before the download
        // is destroyed; closeRequested can only cancel it while this wait runs.
        const juce::ScopedValueSetter<FirmwareDownload*> running(runningDownload, &download);
        const auto heading = headingLabel.getText();
        const auto showProgress = [&]
        {
            const auto done = download.getReceived(), whole = download.getLength();
            // With a known length the heading shows a percentage, e.g. 300 of 1200 bytes gives
            // 25%. Without one it shows kilobytes, e.g. 3072 bytes gives 3 KB.
            setHeading(whole > 0 ? "Downloading... " + juce::String(done * 100 / whole) + "%"
                                 : "Downloading... " + juce::String(done / 1024) + " KB");
        };
        const bool ended = runMessageLoopUntil(
            [&]
            {
                showProgress();
                return download.isFinished() || closing;
            });
        // The heading from before the download comes back, whatever the outcome.
        setHeading(heading);
        // A quit or a close ends the step here, without a message.
        if (!ended || closing)
            return;
        if (download.hadError())
        {
            const auto failure = download.getFailure();
            showMessage(juce::MessageBoxIconType::WarningIcon, "Firmware Donwload",
                        "Could not download firmware file" + (failure.isNotEmpty() ? "\n\n" + failure : ""));
            return;
        }
    }

    imageLoaded(version);
}

void FirmwareUpgradeComponent::loadLocalFirmware()
{
    // A closing wizard skips the chooser, and an empty File counts as cancelled. The chooser
    // starts at the last file, or at the folder a refusal left.
    const auto chosen = closing ? juce::File()
                                : UpgradeDialogs::current().chooseFileToOpen("Choose The Firmware File",
                                                                             programFile, "*.bin");
    if (chosen == juce::File())
        return;

    programFile = chosen;
    // The handler exists here, because doStep4 calls ensureHandler before this.
    const auto pid = midiHandler->get_pid();
    // The check works on the lower-cased, trimmed base name: "FW1.BIN" is checked as "fw1", and
    // FirmwareFile::check then gets "fw1.bin".
    const auto name = chosen.getFileNameWithoutExtension().toLowerCase().trim();
    const auto refuse = [&](const juce::String& reason)
    {
        // The next chooser opens in the same folder, with no name filled in.
        programFile = chosen.getParentDirectory();
        setHeading(chosen.getFileName() + " cannot be written: choose another firmware file");
        showMessage(juce::MessageBoxIconType::WarningIcon, "Load File", reason);
    };
    if (!isValidFmwName(name, static_cast<unsigned int>(pid)))
    {
        refuse("Not the matching firmware!");
        return;
    }
    // The name passed the wizard's own reading of it above; the rest of the check is the companion's.
    if (const auto checked = FirmwareFile::check(chosen, pid, name + ".bin"); checked.failed())
    {
        refuse(chosen.getFileName() + ": " + checked.getErrorMessage());
        return;
    }

    imageLoaded(chosen.getFileName());
}

void FirmwareUpgradeComponent::imageLoaded(const juce::String& what)
{
    // The handler opens the image first. Step 4 is then marked done (buttons 0 to 4), and Connect
    // and the request button are disabled.
    midiHandler->openProgram(programFile);
    updateProgress(3);
    setButtonEnabled(0, false);
    setButtonEnabled(1, false);
    // For example "Ready to write fw.bin (65536 bytes): click" followed by step 5's button name.
    setHeading("Ready to write " + what + " (" + juce::String(programFile.getSize()) + " bytes): click \"" +
               UpgradeHelpers::buttonNameForStep(4, onlineMode) + "\"");
}

void FirmwareUpgradeComponent::doStep5()
{
    updateProgress(3);
    setButtonEnabled(0, false);
    setButtonEnabled(1, false);
    ensureHandler();
    // Disables every step button for the length of the upload.
    protectUI(true);

    // The upload runs on its pacing thread; meanwhile the message loop runs, so the window
    // repaints, the progress moves with every packet and a close ends the upload at the next one.
    auto result = juce::Result::ok();
    {
        // uploading is set only around sendProgram. While it is set, isWriting can report the
        // write, and F1 and the name button do nothing.
        const juce::ScopedValueSetter<bool> running(uploading, true);
        updateNameButton.setEnabled(false);
        result = midiHandler->sendProgram();
        updateNameButton.setEnabled(true);
    }
    midiHandler->stop();
    pause(800);
    setHeading("Firmware Upgrade");

    if (result.wasOk())
    {
        showMessage(juce::MessageBoxIconType::InfoIcon, "Firmware Upgrade Success",
                    "Your firmware has been upgraded!");
        pause(600);
        // Marking step 5 done fills the bar: (4 + 1) / numSteps.
        updateProgress(4);
    }
    else
    {
        showMessage(juce::MessageBoxIconType::WarningIcon, "Firmware Upgrade Error",
                    result.getErrorMessage());
    }

    pause(300);
    // protectUI(false) enables every step button. The updateProgress(-1) right after narrows them
    // back to the first alone and empties the bar.
    protectUI(false);
    updateProgress(-1);
    pause(600);
    // The wizard starts again at step 1 for the next device. The upgrade lock stays held until the
    // closing reset.
    upgradeDeviceName.clear();
    selectedDeviceName.clear();
    deviceInUpgradeMode = false;
    setHeading("Firmware Upgrade");
}
} // namespace vorla
