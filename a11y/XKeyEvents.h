#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace a11y
{
// A key as the X server reported it.
struct XKey
{
    bool pressed = true;
    uint32_t keysym = 0;
    int keycode = 0;
    unsigned modifiers = 0;
    uint32_t time = 0;
    // The keysym's name ("Tab", "space", "a").
    juce::String name;
};

// While one lives, every key press and release JUCE takes from the X connection is first offered
// to `offer`, on the message thread; a key it takes is not handed on to the program. Only one may
// live at a time.
class XKeyEvents
{
public:
    explicit XKeyEvents(std::function<bool(const XKey&)> offer);
    ~XKeyEvents();

    XKeyEvents(const XKeyEvents&) = delete;
    XKeyEvents& operator=(const XKeyEvents&) = delete;

    bool offer(const XKey& key) const { return offerKey(key); }

private:
    std::function<bool(const XKey&)> offerKey;
};
} // namespace a11y
