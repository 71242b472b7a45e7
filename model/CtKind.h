#pragma once

#include <juce_core/juce_core.h>

// What kind of physical control a control is.
class CtKind
{
public:
    // The kind `piano` shares its name with the keyboard's record; clang warns of the shadowing
    // wherever the record is declared first.
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wshadow"
#endif
    enum ID
    {
        piano = 0,
        pedalAndWheel = 1,
        button = 2,
        jogWheel = 3,
        fader = 4
    };
#if defined(__clang__)
#pragma clang diagnostic pop
#endif

    CtKind() = default;
    CtKind(int id) : kindId(id) {}
    CtKind(const ID& id) : kindId(static_cast<int>(id)) {}
    explicit CtKind(const juce::String& slug);

    int getType() const { return kindId; }
    operator int() const { return kindId; }

    juce::String getSlug() const { return slugForType(kindId); }
    static juce::String slugForType(int id);

private:
    int kindId = jogWheel;
};
