#pragma once

#include "model/CtKind.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A clickable element of the device panel that stands for one physical control. It is bound to that
// control's entry in the current map; every edit goes through one of its setters, which write the
// control's property as one step of the undo history. The device manager makes the device record
// follow the current map, so each edit reaches the record by the same rules as a loaded file.
class MappableButton : public juce::TextButton
{
public:
    explicit MappableButton(const juce::String& name);
    ~MappableButton() override = default;

    void setType(CtKind newKind) { kind = newKind; }
    CtKind getType() const { return kind; }
    int getCid() const { return cid; }

    // Binds the element to a control tree of the current map; members the control does not use keep
    // their previous binding.
    void setMapping(juce::ValueTree control);

    // The message-type code (9, 11, 12 or 14) of the bound control.
    int getMsgType() const;
    int getSusValue() const;

    void setMsgType(int code);
    void setChan(int channel);
    void setValue(int newValue);
    void setCvValue(int curveIndex);
    void setOcValue(int octaveCode);
    void setTranValue(int transpositionIndex);
    void setSusValue(int sustain);
    void setCwValue(int clockwise);

private:
    static constexpr int radioGroup = 1;

    int cid = -1;
    CtKind kind{-1};
    juce::Value type{juce::var(0)};
    juce::Value chan;
    juce::Value value;
    juce::Value cwva;
    juce::Value susva;
    juce::Value cvva;
    juce::Value ocva;
    juce::Value tranva;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MappableButton)
};
