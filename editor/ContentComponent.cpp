/*
 * Builds the editor and keeps its parts in step. The constructor loads the artwork, chooses the
 * starting output and model, wires boxes, command buttons and panel elements to this listener, and
 * looks at the outputs once. Selecting a control, by a click or from the controller, refills the
 * four attribute boxes from the device tables through updAttrBoxesWith and the fill functions. A
 * choice in a box goes back through comboBoxChanged into one setter of the selected element,
 * inside a new undo transaction. The output watch and the controller listener call back into
 * outputChanged, heardFromController and droppedFromController.
 */
#include "editor/ContentComponent.h"

#include "BinaryData.h"
#include "device/ModelRange.h"
#include "device/Orbek.h"
#include "editor/DeviceSelectHelper.h"
#include "model/ControlIds.h"
#include "model/ControlMessages.h"
#include "model/DeviceRecord.h"
#include "model/FactoryTables.h"
#include "model/MessageTypes.h"
#include "model/MessageWords.h"
#include "model/ValueLookups.h"
#include "vorla/core/Product.h"

namespace
{
void showWarningBox(const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, title, message, {}, nullptr,
                                           nullptr);
}

void showInfoBox(const juce::String& title, const juce::String& message)
{
    juce::AlertWindow::showMessageBoxAsync(juce::MessageBoxIconType::InfoIcon, title, message, {}, nullptr,
                                           nullptr);
}

// Turns a pedal or wheel control id into its row of suExPiMo: id 2 gives row 0. It is called only
// after controlIsPedalOrWheel has accepted the id.
size_t pedalRecord(int cid)
{
    return static_cast<size_t>(cid - 2);
}

// How long after the user's own click the controller only updates the line.
constexpr juce::int64 userClickQuietMs = 1500;
// Shown only while the controller input is open and the line under the panel is still empty.
const juce::String listeningHint{"Touch a control on the controller to select it here."};
} // namespace

ContentComponent::ContentComponent()
{
    vorlaLogo = Artwork::fromMemory(BinaryData::VorlaLogo_png, BinaryData::VorlaLogo_pngSize,
                                    BinaryData::VorlaLogo_2x_png, BinaryData::VorlaLogo_2x_pngSize);
    prodLogo = Artwork::fromMemory(BinaryData::prod_png, BinaryData::prod_pngSize, BinaryData::prod_2x_png,
                                   BinaryData::prod_2x_pngSize);
    kbd3 = Artwork::fromMemory(BinaryData::kbd3_png, BinaryData::kbd3_pngSize, BinaryData::kbd3_2x_png,
                               BinaryData::kbd3_2x_pngSize);
    kbd4 = Artwork::fromMemory(BinaryData::kbd4_png, BinaryData::kbd4_pngSize, BinaryData::kbd4_2x_png,
                               BinaryData::kbd4_2x_pngSize);
    kbd5 = Artwork::fromMemory(BinaryData::kbd5_png, BinaryData::kbd5_pngSize, BinaryData::kbd5_2x_png,
                               BinaryData::kbd5_2x_pngSize);
    kbd6 = Artwork::fromMemory(BinaryData::kbd6_png, BinaryData::kbd6_pngSize, BinaryData::kbd6_2x_png,
                               BinaryData::kbd6_2x_pngSize);
    kbd8 = Artwork::fromMemory(BinaryData::kbd8_png, BinaryData::kbd8_pngSize, BinaryData::kbd8_2x_png,
                               BinaryData::kbd8_2x_pngSize);

    // These are public std::function members, so other reporters can replace them; by default they
    // show boxes that return at once.
    showMessage = showWarningBox;
    showSuccess = showInfoBox;

    // The panel, the boxes and the labels can be found by their member names (findChildWithID).
    mixerSection.setComponentID("mixerSection");
    addAndMakeVisible(mixerSection);

    serieBox.setComponentID("serieBox");
    serieBox.setTitle("Model");
    addAndMakeVisible(serieBox);
    serieBox.addListener(this);
    // Items get ids from 1, so id equals index plus one. comboBoxChanged turns id c into PID 140 +
    // c, so index 0 pairs with PID 141, as showCurrentState expects.
    serieBox.addItemList(Defa::arrSerie(), 1);

    auto* orbek = Orbek::getInstance();
    // g_lastSelectedDevice is shared with the commands and is filled here only when it is still
    // empty.
    if (g_lastSelectedDevice.isEmpty())
    {
        // The output kept from the last run comes first when it is there.
        const auto names = DeviceSelectHelper::getDeviceNames();
        const auto remembered = orbek->getRememberedOutput();
        g_lastSelectedDevice = names.contains(remembered) ? remembered : getFirstDevnamByPidRange(names);
    }
    const int connectedPid = vorla::Product::fromDeviceName(g_lastSelectedDevice);
    // A device name outside the range keeps the PID that is already stored.
    if (isPidInRange(connectedPid))
        orbek->setPID(static_cast<vorla::PID_S>(connectedPid));

    // A stored id outside the family leaves the model box empty and the panel's first keyboard shown.
    const auto model = pid_conv2_isel(orbek->getPID());
    updPianoImg(model);
    serieBox.setSelectedItemIndex(model, juce::dontSendNotification);

    modeLabel.setComponentID("modeLabel");
    modeBox.setComponentID("modeBox");
    valueLabel.setComponentID("valueLabel");
    valueBox.setComponentID("valueBox");
    chanLabel.setComponentID("chanLabel");
    chanBox.setComponentID("chanBox");
    typeLabel.setComponentID("typeLabel");
    typeBox.setComponentID("typeBox");
    susLabel.setComponentID("susLabel");
    susBox.setComponentID("susBox");

    addLabelAndBox(modeLabel, "Control Mode", modeBox, "Control mode");
    addLabelAndBox(valueLabel, "Message", valueBox, "Message");
    addLabelAndBox(chanLabel, "Channel", chanBox, "Channel");
    addLabelAndBox(typeLabel, "Msg Type", typeBox, "Message type");
    addLabelAndBox(susLabel, "Sustain", susBox, "Sustain");
    // The mode box takes the keyboard focus, so that the arrow keys switch the mode it shows. The
    // attribute boxes take it only from the keyboard, so that Tab reaches them: a click on one
    // takes the focus to the editor's surface, and the arrow keys never change an attribute
    // unseen. A click on the surface of the editor or the panel (a logo, a caption, the strip at
    // the top) takes the focus there instead of handing it to the first child that takes it.
    for (auto* box : {&valueBox, &chanBox, &typeBox, &susBox})
    {
        box->setMouseClickGrabsKeyboardFocus(false);
        box->onClick = [this] { grabKeyboardFocus(); };
    }
    setWantsKeyboardFocus(true);
    mixerSection.setWantsKeyboardFocus(true);

    addCommandButton(saveBtn, "Save File");
    addCommandButton(loadBtn, "Load File");
    addCommandButton(sendBtn, "Send Data");
    addCommandButton(upgradeBtn, "Firmware Upgrade");
    addCommandButton(connectBtn, "Connect");

    // Command buttons are found by type among direct children, so this must run after every
    // addCommandButton; a command button added later would get no listener.
    for (auto* child : getChildren())
        if (auto* command = dynamic_cast<CommandButton*>(child))
            command->addListener(this);
    // Every Button child of the panel reports here, but buttonClicked acts only on
    // MappableButtons.
    for (auto* child : mixerSection.getChildren())
        if (auto* element = dynamic_cast<juce::Button*>(child))
            element->addListener(this);

    addAndMakeVisible(connection);
    controllerLine.setComponentID("controllerLine");
    controllerLine.setTitle("Heard from the controller");
    controllerLine.setFont(juce::Font(13.0f));
    controllerLine.setColour(juce::Label::textColourId, juce::Colour(0xff3a3a3a));
    controllerLine.setJustificationType(juce::Justification::centredLeft);
    controllerLine.setMinimumHorizontalScale(1.0f);
    controllerLine.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(controllerLine);
    // Looks once now so the connection line need not wait for the watch's next look.
    lookAtOutputs();

    setSize(979, 473);
}

ContentComponent::~ContentComponent() = default;

void ContentComponent::lookAtOutputs()
{
    portWatch.look();
}

void ContentComponent::outputChanged(bool pickedByWatch)
{
    // A controller found later is taken on as one found at start-up: the model box follows it.
    if (pickedByWatch)
        showModelOf(g_lastSelectedDevice);
    // The connection line and the listener are given the same name and presence, so what the line
    // says and what is heard agree.
    connection.show(g_lastSelectedDevice, portWatch.isChosenPresent());
    listener.follow(g_lastSelectedDevice, portWatch.isChosenPresent());
    showListeningHint();
    // Remembered as the output to prefer on the next start, but only while the device manager
    // exists.
    if (auto* orbek = Orbek::getInstance())
        orbek->rememberOutput(g_lastSelectedDevice);
}

void ContentComponent::setWindowActive(bool active)
{
    listener.setWanted(active);
    showListeningHint();
}

void ContentComponent::showListeningHint()
{
    // Never overwrites a line that already shows what the controller sent or a drop notice; once
    // the line has other text, the hint does not come back.
    if (listener.isOpen() && controllerLine.getText().isEmpty())
        controllerLine.setText(listeningHint, juce::dontSendNotification);
}

void ContentComponent::droppedFromController(int bytes)
{
    // Replaces whatever the line shows until the controller sends the next message.
    controllerLine.setText("SysEx of " + juce::String(bytes) +
                               " bytes with no end yet: dropped, and the input opened "
                               "again. The controller may be faulty.",
                           juce::dontSendNotification);
}

void ContentComponent::heardFromController(const juce::MidiMessage& message)
{
    auto* orbek = Orbek::getInstance();
    if (orbek == nullptr)
        return;
    const int mode = orbek->getCurrentCtMode().getType();
    // cid 0 means no panel control matches the message, though the line still describes it.
    const int cid = ControlMessages::controlFor(ControlMessages::fromProcessRecord(mode), message);
    controllerLine.setText(MessageWords::line(message, mode, cid), juce::dontSendNotification);
    // The line is always updated, but the selection stays put while the user is busy, so the
    // controller cannot move it under a click, drag or open popup.
    if (cid == 0 || userIsBusy())
        return;

    // The first MappableButton with that cid is selected.
    for (auto* child : mixerSection.getChildren())
        if (auto* element = dynamic_cast<MappableButton*>(child);
            element != nullptr && element->getCid() == cid)
        {
            // As a click selects it (the radio group lets go of the others), but the keyboard focus
            // stays where the user left it.
            element->setToggleState(true, juce::dontSendNotification);
            updAttrBoxesWith(*element);
            return;
        }
}

bool ContentComponent::userIsBusy() const
{
    // Any modal component counts as busy, such as a file chooser, the device picker or an alert.
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() > 0)
        return true;
    for (const auto* box : {&serieBox, &typeBox, &chanBox, &valueBox, &susBox})
        if (box->isPopupActive())
            return true;
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    // Example: a click 1.2 s ago gives 1200 ms, below 1500, so the user counts as busy; at 1.6 s
    // they do not.
    const auto sinceClick = juce::Time::getCurrentTime() - mouse.getLastMouseDownTime();
    return mouse.isDragging() || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() ||
           sinceClick.inMilliseconds() < userClickQuietMs;
}

void ContentComponent::addLabelAndBox(juce::Label& label, const juce::String& text, juce::ComboBox& box,
                                      const juce::String& boxTitle)
{
    addAndMakeVisible(label);
    label.setText(text, juce::dontSendNotification);
    label.setColour(juce::Label::textColourId, juce::Colours::black);
    label.setJustificationType(juce::Justification::centred);

    box.setTitle(boxTitle);
    addAndMakeVisible(box);
    box.addListener(this);
}

void ContentComponent::addCommandButton(CommandButton& button, const juce::String& text)
{
    button.setButtonText(text);
    button.setTitle(text);
    addAndMakeVisible(button);
}

void ContentComponent::updPianoImg(int modelIndex)
{
    // Model index 0 to 4 picks kbd3, kbd4, kbd5, kbd6 and kbd8 in that order.
    const std::array<const Artwork*, 5> keyboards{&kbd3, &kbd4, &kbd5, &kbd6, &kbd8};
    if (inRange(modelIndex, 0, 4))
        mixerSection.getKeyboardPicture().setArtwork(*keyboards[static_cast<size_t>(modelIndex)]);
}

MappableButton* ContentComponent::findSelectedControl()
{
    // The radio group keeps at most one element toggled, so the first toggled one is the
    // selection. With none, nullptr is returned, and callers then leave the boxes as they are.
    for (auto* child : mixerSection.getChildren())
        if (auto* element = dynamic_cast<MappableButton*>(child);
            element != nullptr && element->getToggleState())
            return element;
    return nullptr;
}

void ContentComponent::clearToggleStates()
{
    // No notifications are sent, so the attribute boxes keep showing the last control's values.
    for (auto* child : mixerSection.getChildren())
        if (auto* element = dynamic_cast<MappableButton*>(child))
            element->setToggleState(false, juce::dontSendNotification);
}

void ContentComponent::selectControl(MappableButton& control)
{
    // The radio group lets go of the control chosen before.
    control.setToggleState(true, juce::dontSendNotification);
    // Only an element on the screen can take the keyboard focus.
    if (control.isShowing())
        control.grabKeyboardFocus();
    updAttrBoxesWith(control);
}

void ContentComponent::stabilizeControls()
{
    // Order matters: the boxes read the element only after the panel has been re-bound to the
    // current map. With nothing selected the boxes keep their contents.
    mixerSection.setButtonTypes();
    if (auto* control = findSelectedControl())
        updAttrBoxesWith(*control);
}

void ContentComponent::setAttrLabel(juce::Label& label, juce::ComboBox& box, const juce::String& text,
                                    const juce::String& boxTitle)
{
    // The label shows the caption on screen; the box title is what accessibility clients announce.
    label.setText(text, juce::dontSendNotification);
    box.setTitle(boxTitle);
}

void ContentComponent::updAttrBoxesWith(MappableButton& control)
{
    const int id = control.getCid();
    // A keyboard control relabels the boxes: Msg Type becomes Velocity Curve, Message becomes
    // Octave, and Sustain becomes Trans.
    const bool keyboard = controlIsPiano(id);

    setAttrLabel(typeLabel, typeBox, keyboard ? "Velocity Curve" : "Msg Type",
                 keyboard ? "Velocity curve" : "Message type");
    setAttrLabel(valueLabel, valueBox, keyboard ? "Octave" : "Message", keyboard ? "Octave" : "Message");
    setAttrLabel(susLabel, susBox, keyboard ? "Trans" : "Sustain", keyboard ? "Transposition" : "Sustain");

    // Resulting enabled boxes: a keyboard enables all four. Id 2 enables channel, value and
    // sustain. Id 4 enables only channel. Any other id enables channel and value.
    typeBox.setEnabled(keyboard);
    chanBox.setEnabled(true);
    valueBox.setEnabled(id != 4);
    susBox.setEnabled(keyboard || id == 2);

    updWith(chanBox, control);
    updWith(typeBox, control);
    updWith(valueBox, control);
    updWith(susBox, control);
}

void ContentComponent::updWith(MapComboBox& box, MappableButton& control)
{
    const int mode = Orbek::getInstance()->getCurrentCtMode().getType();
    // code is the message type the type and value lists are built for; keyboard controls use a
    // fixed code instead of the element's own.
    const int code = controlIsPiano(control.getCid()) ? 9 : control.getMsgType();

    // Items and mapped values are cleared together so that values[i] stays paired with item i. A
    // box that no fill branch refills stays empty.
    box.clear(juce::dontSendNotification);
    box.get_values().clearQuick();

    // The box is identified by address; a box that is not one of the four is only cleared.
    if (&box == &typeBox)
        fillTypeBox(control, mode, code);
    else if (&box == &chanBox)
        fillChanBox(control, mode);
    else if (&box == &valueBox)
        fillValueBox(control, mode, code);
    else if (&box == &susBox)
        fillSusBox(control);
}

void ContentComponent::fillTypeBox(MappableButton& control, int mode, int code)
{
    const int id = control.getCid();
    if (controlIsPiano(id))
    {
        typeBox.addItemList(Defa::arrCurv(), 1);
        // The curve is stored as a plain item index, and comboBoxChanged writes back c - 1.
        // Example: curve 2 shows item id 3 and writes back 2.
        typeBox.setSelectedItemIndex(piano[3], juce::dontSendNotification);
        return;
    }

    const auto& names = Defa::msgTypes();
    for (int i = 0; i < names.size(); ++i)
        typeBox.addItem(juce::String(i + 1) + ") " + names[i], i + 1);

    // A selection is shown only for pedals and wheels, or in a mode where isMack holds; otherwise
    // -1 leaves the box with no selection.
    const bool shown = controlIsPedalOrWheel(id) || CtMode(mode).isMack();
    typeBox.setSelectedItemIndex(shown ? Defa::selForMsgType(code) : -1, juce::dontSendNotification);
}

void ContentComponent::fillChanBox(MappableButton& control, int mode)
{
    for (int channel = 1; channel <= 16; ++channel)
        chanBox.addItem(juce::String(channel), channel);

    const int id = control.getCid();
    int selected = -1;
    if (controlIsPiano(id))
        selected = piano[0] & 0x0F;
    else if (controlIsPedalOrWheel(id))
        selected = suExPiMo[pedalRecord(id)][1] & 0x0F;
    else if (CtMode(mode).isMack())
        selected = Defa::getChan(mode, id) - 1;
    chanBox.setSelectedItemIndex(selected, juce::dontSendNotification);
}

void ContentComponent::fillValueBox(MappableButton& control, int mode, int code)
{
    const int id = control.getCid();
    if (controlIsPiano(id))
    {
        valueBox.addItemList(Defa::arrOcta(), 1);
        // The stored octave minus 4 is the item index, and comboBoxChanged writes back c + 3.
        // Example: stored 5 gives index 1, id 2, and writes back 5.
        valueBox.setSelectedItemIndex(piano[1] - 4, juce::dontSendNotification);
        return;
    }

    auto& values = valueBox.get_values();
    if (controlIsPedalOrWheel(id))
    {
        // The names follow the message type. Each item's mapped value equals its index, so
        // getMappedValue returns the index itself.
        const auto& names = Defa::ncpp(Defa::selForMsgType(code));
        for (int m = 0; m < Defa::numValues; ++m)
        {
            valueBox.addItem(juce::String(m) + ") " + names[m], m + 1);
            values.add(m);
        }
        valueBox.setSelectedItemIndex(suExPiMo[pedalRecord(id)][2], juce::dontSendNotification);
        return;
    }

    const int kind = control.getType();
    // The list depends on both the mode and the element's type. values holds getValue2 for each
    // item, so getMappedValue later turns a selection back into the stored value.
    const int count = Defa::nSelsInFunc2(mode, kind);
    for (int i = 0; i < count; ++i)
    {
        valueBox.addItem(juce::String(i) + ") " + Defa::getName3(mode, kind, i, code), i + 1);
        values.add(Defa::getValue2(mode, kind, i));
    }
    const bool shown = CtMode(mode).isMack();
    // The stored value is mapped back to its item index, and only when isMack holds; otherwise
    // nothing is selected.
    valueBox.setSelectedItemIndex(shown ? Defa::selForval2(mode, kind, Defa::getMsVal(id)) : -1,
                                  juce::dontSendNotification);
}

void ContentComponent::fillSusBox(MappableButton& control)
{
    const int id = control.getCid();
    if (controlIsPiano(id))
    {
        susBox.addItemList(Defa::arrTran(), 1);
        // Transposition is shown at index piano[2] - 4.
        susBox.setSelectedItemIndex(piano[2] - 4, juce::dontSendNotification);
    }
    else if (controlIsPedalOrWheel(id))
    {
        susBox.addItemList(Defa::arrSus(), 1);
        // Only id 2 shows its sustain choice. Other pedals and wheels get the list with nothing
        // selected, and updAttrBoxesWith has already disabled the box for them.
        susBox.setSelectedItemIndex(id == 2 ? control.getSusValue() : -1, juce::dontSendNotification);
    }
}

void ContentComponent::comboBoxChanged(juce::ComboBox* box)
{
    // The selected id is the item index plus one, or 0 when nothing is selected.
    const int c = box->getSelectedId();
    auto& undo = Orbek::getInstance()->getUndoManager();

    if (box == &serieBox)
    {
        // Id c shows keyboard picture c - 1 and sets PID 140 + c. No undo transaction is opened
        // for the model.
        updPianoImg(c - 1);
        Orbek::getInstance()->setPID(static_cast<vorla::PID_S>(140 + c));
        return;
    }
    if (box == &modeBox)
    {
        undo.beginNewTransaction();
        // A mode change is one undo step. stabilizeControls then refills the boxes for the new
        // mode.
        Orbek::getInstance()->setCtMode(modeBox.getSelectedMode(), &undo);
        stabilizeControls();
        return;
    }

    // A choice in an attribute box with no control selected changes nothing.
    auto* control = findSelectedControl();
    if (control == nullptr)
        return;
    const int id = control->getCid();
    const bool keyboard = controlIsPiano(id);
    // Each attribute choice becomes its own undo step.
    undo.beginNewTransaction();

    if (box == &typeBox)
    {
        if (keyboard)
            control->setCvValue(c - 1);
        // The value box is refilled after a type choice, because its list and names are built for
        // a type code.
        updWith(valueBox, *control);
    }
    else if (box == &chanBox)
    {
        control->setChan(c);
    }
    else if (box == &valueBox)
    {
        if (keyboard)
            control->setOcValue(c + 3);
        else
            control->setValue(valueBox.getMappedValue());
    }
    else if (box == &susBox)
    {
        // For a keyboard, the transposition written back is the item index. Among the other
        // controls, only id 2 takes a sustain value.
        if (keyboard)
            control->setTranValue(c - 1);
        else if (id == 2)
            control->setSusValue(c - 1);
    }
}
