#include "editor/MappableButton.h"

#include "device/Orbek.h"
#include "model/ControlIds.h"
#include "model/CtType.h"
#include "model/DeviceRecord.h"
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

int currentModeId()
{
    return Orbek::getInstance()->getCurrentMap().getCtMode().getType();
}

// Reaper, Studio One, Reason and Bitwig keep the knob's record as it is; only the map changes.
bool knobRecordIsFixedIn(int mode)
{
    return inRange(mode, CtMode::reaper, CtMode::bitwig);
}

size_t recordIndex(int cid)
{
    return static_cast<size_t>(mappCid2Ind(cid));
}
} // namespace

MappableButton::MappableButton(const juce::String& name) : juce::TextButton(name)
{
    // The panel's captions are labels of their own; the element itself shows no text.
    setButtonText({});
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
    const auto i = recordIndex(cid);
    if (controlIsPedalOrWheel(cid))
    {
        setLowNibble(suExPiMo[i][0], code);
        setHighNibble(suExPiMo[i][1], code);
    }
    else if (isUsdf(currentModeId()))
    {
        setLowNibble(ud[i][0], code);
        setHighNibble(ud[i][1], code);
    }
    type = CtType(ty2sel(code)).getSlug();
}

void MappableButton::setChan(int channel)
{
    const auto i = recordIndex(cid);
    if (controlIsPiano(cid))
        setLowNibble(piano[0], channel - 1);
    else if (controlIsPedalOrWheel(cid))
        setLowNibble(suExPiMo[i][1], channel - 1);
    else if (!knobRecordIsFixedIn(currentModeId()))
        setLowNibble(ud[i][1], channel - 1);
    chan = channel;
}

void MappableButton::setValue(int newValue)
{
    const auto i = recordIndex(cid);
    if (controlIsPedalOrWheel(cid))
        suExPiMo[i][2] = static_cast<std::uint8_t>(newValue);
    else if (!knobRecordIsFixedIn(currentModeId()))
        ud[i][2] = static_cast<std::uint8_t>(newValue);
    value = newValue;
}

void MappableButton::setCvValue(int curveIndex)
{
    piano[3] = static_cast<std::uint8_t>(curveIndex);
    cvva = curveIndex;
}

void MappableButton::setOcValue(int octaveCode)
{
    piano[1] = static_cast<std::uint8_t>(octaveCode);
    ocva = octaveCode;
}

void MappableButton::setTranValue(int transpositionIndex)
{
    piano[2] = static_cast<std::uint8_t>(transpositionIndex + 4);
    tranva = transpositionIndex + 4;
}

void MappableButton::setSusValue(int sustain)
{
    writeSustainLevels(suExPiMo[recordIndex(cid)], sustain);
    susva = sustain;
}

void MappableButton::setCwValue(int clockwise)
{
    if (isUsdf(currentModeId()))
        writeClockwiseLevels(ud[recordIndex(cid)], clockwise);
    cwva = clockwise;
}
