#pragma once

#include "vorla/core/Product.h"
#include "vorla/firmware/MidiInputHandler.h"
#include "vorla/firmware/UpgradeLock.h"
#include "vorla/firmware/UploadOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

namespace vorla
{
class FirmwareDownload;

// Test flag: lets the wizard accept devices it does not recognise. Cleared at every opening.
extern bool bTest;

// The five-step firmware upgrade wizard: connect to the device, send it into upgrade mode, open
// its upgrade port, take a firmware image from the server or a local file, upload it.
class FirmwareUpgradeComponent : public juce::Component, public juce::Button::Listener, public UploadOwner
{
public:
    using MidiInputHandler = vorla::MidiInputHandler;

    FirmwareUpgradeComponent(int productId, bool onlineMode);
    // Sends the reset command on every upgrade port, so that no device stays in upgrade mode,
    // unless another process's upgrade holds the upgrade lock.
    ~FirmwareUpgradeComponent() override;

    void paint(juce::Graphics&) override {}
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;

    void doStep1();
    void doStep2();
    void doStep3();
    void doStep4();
    void doStep5();

    void updateProgress(int step);
    void setPartialProgress(int done, int total) override;
    void setHeading(const juce::String& text) override;
    int getProductId() const override { return productId; }
    // The window title: "Firmware Upgrade", then ": " and the text unless it is empty.
    void SetTitle(juce::String text);
    void protectUI(bool protect);
    void updateButtonEnablement();
    static bool isValidFmwName(juce::String name, unsigned int productId);
    void showAboutDlg() const;

    // The window is closing: the running step ends as soon as it can, and shows nothing more.
    void closeRequested();
    // Whether a step is running (in a nested message loop of its own).
    bool isStepRunning() const { return runningSteps > 0; }
    // Whether step 5's upload is running: stopping it now leaves the device without firmware.
    bool isWriting() const { return uploading && midiHandler != nullptr && midiHandler->isUploading(); }

    int getCurrentStep() const { return currentStep; }
    // Whether step 1 went on with a device found in firmware upgrade mode already.
    bool isDeviceInUpgradeMode() const { return deviceInUpgradeMode; }
    double getProgress() const { return progress; }
    bool isOnline() const { return onlineMode; }
    const juce::String& getSelectedDeviceName() const { return selectedDeviceName; }
    const juce::String& getUpgradeDeviceName() const { return upgradeDeviceName; }

private:
    enum class Pause
    {
        endsOnClose,
        runsToItsEnd
    };

    // Step 4 takes the firmware from the server or from a local file: its button, description and
    // their tooltips (naming the key M that switches) follow the route.
    static constexpr int routeStep = 3;
    void setOnlineMode(bool online);
    void showRoute();
    // "Upgrade Progress", or for a device found in upgrade mode the button to go on with.
    juce::String standingHeading() const;
    // The image is in the handler: step 4 is done, and the heading names what "Upgrade" writes.
    void imageLoaded(const juce::String& what);
    void showUpdateNameHelp();
    void pause(int ms, Pause kind = Pause::endsOnClose);
    void setButtonEnabled(int step, bool enabled);
    void ensureHandler();
    // Takes the upgrade lock unless the wizard holds it already; a refusal is shown, asking to
    // click `retryButton` later. Whether the wizard holds the lock.
    bool holdUpgradeLock(const juce::String& retryButton);
    void enterUpgradeMode();
    // Step 1 found the device in upgrade mode already: the user names its model and goes on at
    // "Activate".
    void continueInUpgradeMode();
    void selectFirmwareOnline();
    void loadLocalFirmware();
    // `version` names the image in the wizard.
    void downloadFirmware(const juce::URL& url, const juce::String& expectedSha256,
                          const juce::String& version);
    void showMessage(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& text);
    int runPicker(juce::Component& picker, const juce::String& title);

    bool onlineMode;
    juce::TooltipWindow tooltipWindow{nullptr, 700};
    int productId;
    std::array<juce::Label, 5> stepNumberLabels, stepTitleLabels, stepDescriptionLabels;
    std::array<juce::TextButton, 5> stepButtons;
    juce::TextButton updateNameButton{"Update Device Name"};
    juce::Label noteTitleLabel, noteTextLabel;
    juce::Label headingLabel;
    juce::CriticalSection progressLock;
    int currentStep = -1;
    double progress = 0.0;
    juce::ProgressBar progressBar{progress};
    juce::String selectedDeviceName;
    juce::String upgradeDeviceName;
    juce::File programFile;
    const int initialProductId;
    juce::ValueTree firmwareList;
    std::unique_ptr<MidiInputHandler> midiHandler;
    Product product;
    // Held from "Erase" until the closing reset: one upgrade at a time on the machine.
    std::unique_ptr<UpgradeLock> upgradeLock;
    bool deviceInUpgradeMode = false;

    // What a closing window needs to end the running step.
    int runningSteps = 0;
    bool pausing = false;
    bool closing = false;
    bool uploading = false;
    FirmwareDownload* runningDownload = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FirmwareUpgradeComponent)
};
} // namespace vorla
