#pragma once

#include "editor/CommandButton.h"
#include "editor/ConnectionIndicator.h"
#include "editor/ControllerListener.h"
#include "editor/CtModeComboBox.h"
#include "editor/MapComboBox.h"
#include "editor/MixerSection.h"
#include "editor/OutputWatch.h"

#include <functional>

// The whole editor, the content of the main window: the device panel, the model box, the four
// attribute boxes of the selected control with their labels, the command buttons and the logos.
// A click on a panel element selects that control; a choice in an attribute box goes through one
// setter of the selected element into the device record and the current map. Every change of the
// maps made here can be undone (Ctrl+Z) and redone (Ctrl+Shift+Z, Ctrl+Y). A watch on the MIDI
// outputs keeps the connection line at the top up to date. While the window is active the editor
// listens to the chosen controller: a line under the panel reads what it sends, and a control
// touched on the controller is selected as a click on its picture selects it.
class ContentComponent : public juce::Component,
                         public juce::Button::Listener,
                         public juce::ComboBox::Listener
{
public:
    ContentComponent();
    ~ContentComponent() override;

    // Shows the keyboard picture of a model index 0 to 4; other indexes change nothing.
    void updPianoImg(int modelIndex);
    MappableButton* findSelectedControl();
    void clearToggleStates();
    // Re-binds the panel to the current map and refreshes the boxes of the selected control.
    void stabilizeControls();
    void updAttrBoxesWith(MappableButton& control);
    void updWith(MapComboBox& box, MappableButton& control);

    void showAboutDlg() const;
    void doFirmwareUpgrade();

    // The steps of the commands that follow their dialogs, so that they can run without one.
    void applyDeviceChoice(int dialogResult, const juce::String& chosenDevice);
    void loadMappingFrom(const juce::File& file);
    // Writes the current map; a name without ".tesk" gets it, as only such files are offered.
    void saveMappingTo(const juce::File& file);

    // Looks at the MIDI outputs now, as the port watch does every second.
    void lookAtOutputs();
    const ConnectionIndicator& getConnectionIndicator() const { return connection; }

    // The main window tells whether it is the active window: only then is the controller heard.
    void setWindowActive(bool active);
    const ControllerListener& getControllerListener() const { return listener; }
    // What the controller sent, as the line under the panel shows it.
    void heardFromController(const juce::MidiMessage& message);
    // A SysEx that grew to `bytes` without ending was dropped (ControllerListener).
    void droppedFromController(int bytes);

    juce::Rectangle<int> vorlaLogoArea() const;
    juce::Rectangle<int> prodLogoArea() const;

    // How the editor tells the user the outcome of a command, in a box that returns at once: a
    // failure with the warning icon, a success with the information icon.
    std::function<void(const juce::String& title, const juce::String& message)> showMessage;
    std::function<void(const juce::String& title, const juce::String& message)> showSuccess;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void paint(juce::Graphics& g) override;
    bool keyPressed(const juce::KeyPress& key) override;
    void resized() override;
    void buttonClicked(juce::Button* button) override;
    void comboBoxChanged(juce::ComboBox* box) override;

private:
    void addLabelAndBox(juce::Label& label, const juce::String& text, juce::ComboBox& box,
                        const juce::String& boxTitle);
    void addCommandButton(CommandButton& button, const juce::String& text);
    void selectControl(MappableButton& control);
    void setAttrLabel(juce::Label& label, juce::ComboBox& box, const juce::String& text,
                      const juce::String& boxTitle);

    void fillTypeBox(MappableButton& control, int mode, int code);
    void fillChanBox(MappableButton& control, int mode);
    void fillValueBox(MappableButton& control, int mode, int code);
    void fillSusBox(MappableButton& control);

    void doConnect();
    void doSendData();
    void doLoadFile();
    void doSaveFile();
    juce::File mappingFolder() const;
    static juce::File withMappingExtension(const juce::File& file);
    void resetCurrentMap();
    void autoPickDevice();
    void showModelOf(const juce::String& deviceName);
    // Brings the model box, the mode box, the panel and the attribute boxes in step with the device
    // manager after an undo, a redo or a load.
    void showCurrentState();
    void outputChanged(bool pickedByWatch);
    bool undoOrRedo(const juce::KeyPress& key);
    bool userIsBusy() const;
    void showListeningHint();

    void updLayoutOfComboBoxes();
    void updLayoutOfCommandBtns();
    void paintLogos(juce::Graphics& g);

    juce::Point<float> mousePos;
    Artwork vorlaLogo;
    Artwork prodLogo;
    Artwork kbd3, kbd4, kbd5, kbd6, kbd8;
    juce::Label modeLabel;
    juce::Label valueLabel;
    juce::Label typeLabel;
    juce::Label chanLabel;
    juce::Label susLabel;
    CtModeComboBox modeBox;
    MapComboBox serieBox;
    MapComboBox typeBox;
    MapComboBox chanBox;
    MapComboBox valueBox;
    MapComboBox susBox;
    CommandButton saveBtn, loadBtn, sendBtn, upgradeBtn, connectBtn;
    MixerSection mixerSection;
    bool logoHover = false;
    ConnectionIndicator connection;
    juce::Label controllerLine;
    ControllerListener listener{[this](const juce::MidiMessage& m) { heardFromController(m); },
                                [this](int bytes) { droppedFromController(bytes); }};
    OutputWatch portWatch{[this](bool picked) { outputChanged(picked); }};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ContentComponent)
};
