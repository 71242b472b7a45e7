#pragma once

// Needs JUCE_GUI_BASICS_INCLUDE_XHEADERS defined before JUCE's headers, for X's own types.
#include <juce_gui_basics/juce_gui_basics.h>

#if JUCE_LINUX
// The X window behind a JUCE window.
inline ::Window x11WindowOf(const juce::ComponentPeer& peer)
{
    return static_cast<::Window>(reinterpret_cast<juce::pointer_sized_uint>(peer.getNativeHandle()));
}
#endif
