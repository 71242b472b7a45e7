#include "editor/MappableButton.h"

#include "device/Orbek.h"
#include "model/ControlIds.h"
#include "model/CtType.h"
#include "model/MessageTypes.h"
#include "model/Tags.h"

namespace
{
// Edits through the element join the device manager's undo history.
juce::UndoManager* undoManager()
{
    auto* orbek = Orbek::getInstance();
    return orbek != nullptr ? &orbek->getUndoManager() : nullptr;
}
} // namespace

MappableButton::MappableButton(const juce::String& name) : juce::TextButton(name)
{
    // The panel's captions are labels of their own; the element itself shows no text.
    setButtonText({});
    // One control is chosen at a time: the group makes the element read as a radio button, chosen
    // or not, to assistive tools.
    setRadioGroupId(radioGroup, juce::dontSendNotification);
    value = 0;
    setColour(juce::TextButton::buttonOnColourId, juce::Colours::greenyellow);
}

void MappableButton::setMapping(juce::ValueTree control)
{
    cid = control.getProperty(Tags::id);
    auto* undo = undoManager();
    type.referTo(control.getPropertyAsValue(Tags::type, undo));
    chan.referTo(control.getPropertyAsValue(Tags::chan, undo));

    if (controlIsPiano(cid))
    {
        ocva.referTo(control.getPropertyAsValue(Tags::ocva, undo));
        tranva.referTo(control.getPropertyAsValue(Tags::tranva, undo));
        cvva.referTo(control.getPropertyAsValue(Tags::cvva, undo));
        return;
    }

    value.referTo(control.getPropertyAsValue(Tags::value, undo));
    if (cid == 2)
        susva.referTo(control.getPropertyAsValue(Tags::susva, undo));
    else if (controlHasClockwise(cid))
        cwva.referTo(control.getPropertyAsValue(Tags::cwva, undo));
}

int MappableButton::getMsgType() const
{
    return Defa::getMstyForSel(CtType(type.toString()).getType());
}

int MappableButton::getSusValue() const
{
    return susva.getValue();
}

void MappableButton::setMsgType(int code)
{
    type = CtType(ty2sel(code)).getSlug();
}

void MappableButton::setChan(int channel)
{
    chan = channel;
}

void MappableButton::setValue(int newValue)
{
    value = newValue;
}

void MappableButton::setCvValue(int curveIndex)
{
    cvva = curveIndex;
}

void MappableButton::setOcValue(int octaveCode)
{
    ocva = octaveCode;
}

void MappableButton::setTranValue(int transpositionIndex)
{
    tranva = transpositionIndex + 4;
}

void MappableButton::setSusValue(int sustain)
{
    susva = sustain;
}

void MappableButton::setCwValue(int clockwise)
{
    cwva = clockwise;
}
