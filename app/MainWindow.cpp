#include "app/MainWindow.h"

#include "editor/ContentComponent.h"

MainApp::MainWindow::MainWindow(const juce::String& name)
    : juce::DocumentWindow(name, juce::Colour(0xffeeeeee),
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true)
{
    setUsingNativeTitleBar(true);
    setContentOwned(new ContentComponent(), true);
    centreWithSize(getWidth(), getHeight());
    setVisible(true);
    setResizable(false, false);
    fixedSize = getLocalBounds();
    nativeFixedSize = std::make_unique<NativeFixedSize>(*this, fixedSize);
}

MainApp::MainWindow::~MainWindow() = default;

bool MainApp::MainWindow::keyPressed(const juce::KeyPress& key)
{
    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        juce::JUCEApplicationBase::quit();
        return true;
    }
    return juce::DocumentWindow::keyPressed(key);
}

void MainApp::MainWindow::closeButtonPressed()
{
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

void MainApp::MainWindow::resized()
{
    juce::DocumentWindow::resized();

    // Should a window manager resize the window all the same, go back to the editor's size.
    if (nativeFixedSize != nullptr && getLocalBounds() != fixedSize)
    {
        setSize(fixedSize.getWidth(), fixedSize.getHeight());
        nativeFixedSize->watch();
    }
}
