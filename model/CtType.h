#pragma once

#include <juce_core/juce_core.h>

// The kind of MIDI message a control sends.
class CtType
{
public:
    enum ID
    {
        note = 0,
        cc = 1,
        program = 2,
        pitch = 3
    };

    CtType() = default;
    CtType(int id) : typeId(id) {}
    CtType(const ID& id) : typeId(static_cast<int>(id)) {}
    explicit CtType(const juce::String& slug);

    int getType() const { return typeId; }
    operator int() const { return typeId; }

    juce::String getSlug() const { return slugForType(typeId); }
    static juce::String slugForType(int id);

    // Whether the text is one of the four slugs, exactly.
    static bool isSlug(const juce::String& text);

private:
    int typeId = note;
};
