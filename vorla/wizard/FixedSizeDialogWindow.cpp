#include "vorla/wizard/FixedSizeDialogWindow.h"

namespace vorla
{
FixedSizeDialogWindow::FixedSizeDialogWindow(const juce::String& title)
    : juce::DialogWindow(title, juce::Colours::lightgrey, true, false)
{
    // The title bar before the content: a window given its content under JUCE's own title bar
    // keeps that bar's height (and a border) as a blank band once the system's bar replaces it.
    setUsingNativeTitleBar(true);
    setResizable(false, false);
}

FixedSizeDialogWindow::~FixedSizeDialogWindow() = default;

void FixedSizeDialogWindow::putOnDesktop(juce::Component* centreAround)
{
    centreAroundComponent(centreAround, getWidth(), getHeight());
    fixedSize = getLocalBounds();
    nativeFixedSize = std::make_unique<NativeFixedSize>(*this);
    nativeFixedSize->putOnDesktop();
}

void FixedSizeDialogWindow::paintOverChildren(juce::Graphics& g)
{
    juce::DialogWindow::paintOverChildren(g);
    if (nativeFixedSize != nullptr)
        nativeFixedSize->painted();
}

void FixedSizeDialogWindow::resized()
{
    juce::DialogWindow::resized();

    // Should a window manager resize the window all the same, go back to its size.
    if (nativeFixedSize != nullptr && getLocalBounds() != fixedSize)
    {
        setSize(fixedSize.getWidth(), fixedSize.getHeight());
        nativeFixedSize->boundsChanged();
    }
}
} // namespace vorla
