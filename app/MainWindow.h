#pragma once

#include "app/MainApp.h"
#include "app/NativeFixedSize.h"

// The one window: native title bar, minimise and close buttons, the editor as its content at the
// editor's fixed size, centred and not resizable. Escape and the close button quit the program,
// except that the close button does nothing while a modal window is open.
class MainApp::MainWindow final : public juce::DocumentWindow
{
public:
    explicit MainWindow(const juce::String& name);
    ~MainWindow() override;

    bool keyPressed(const juce::KeyPress& key) override;
    void closeButtonPressed() override;
    void paintOverChildren(juce::Graphics& g) override;
    void minimisationStateChanged(bool isNowMinimised) override;
    void activeWindowStatusChanged() override;
    void resized() override;

private:
    // The editor's size and its guard, once the window has taken that size.
    juce::Rectangle<int> fixedSize;
    std::unique_ptr<NativeFixedSize> nativeFixedSize;

    JUCE_DECLARE_NON_COPYABLE(MainWindow)
};
