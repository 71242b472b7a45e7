/*
 * Holds a control's kind as a plain int, convertible from and to its enum value and its text slug.
 */
#pragma once

#include <juce_core/juce_core.h>

// What kind of physical control a control is.
class CtKind
{
public:
    enum ID
    {
        piano = 0,
        pedalAndWheel = 1,
        button = 2,
        jogWheel = 3,
        fader = 4
    };

    CtKind() = default;
    CtKind(int id) : kindId(id) {}
    CtKind(const ID& id) : kindId(static_cast<int>(id)) {}
    explicit CtKind(const juce::String& slug);

    int getType() const { return kindId; }
    operator int() const { return kindId; }

    juce::String getSlug() const { return slugForType(kindId); }
    static juce::String slugForType(int id);

private:
    // A default-constructed kind is a jog wheel, not the first enum value.
    int kindId = jogWheel;
};
