#pragma once

#include "app/NativeFixedSize.h"

namespace vorla
{
// A dialog window of a fixed size with the system's title bar, which the window manager maps
// whole, centred on a component. It is set up before its native window exists: JUCE shows a
// native window that it makes anew for a change of style at once, still at its old place and
// size, and a window shown before its size reaches the window manager can map as a sliver in
// the screen's corner.
class FixedSizeDialogWindow : public juce::DialogWindow
{
public:
    explicit FixedSizeDialogWindow(const juce::String& title);
    ~FixedSizeDialogWindow() override;

    void paintOverChildren(juce::Graphics& g) override;
    void resized() override;

protected:
    // Once the content is set: puts the window on the desktop centred on `centreAround`, with its
    // size and place written for the window manager, and paints it, still hidden. Showing it
    // (setVisible, or entering its modal state) is the caller's.
    void putOnDesktop(juce::Component* centreAround);

private:
    juce::Rectangle<int> fixedSize;
    std::unique_ptr<NativeFixedSize> nativeFixedSize;

    JUCE_DECLARE_NON_COPYABLE(FixedSizeDialogWindow)
};
} // namespace vorla
