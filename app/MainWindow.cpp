#include "app/MainWindow.h"

#include "editor/ContentComponent.h"

MainApp::MainWindow::MainWindow(const juce::String& name)
    : juce::DocumentWindow(name, juce::Colour(0xffeeeeee),
                           juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, false)
{
    // Set up before the native window exists: JUCE shows a native window that it makes anew for a
    // change of style at once, still at its old place.
    setUsingNativeTitleBar(true);
    setContentOwned(new ContentComponent(), true);
    setResizable(false, false);
    centreWithSize(getWidth(), getHeight());
    fixedSize = getLocalBounds();
    nativeFixedSize = std::make_unique<NativeFixedSize>(*this);
    nativeFixedSize->show();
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
    // On X11 JUCE passes the close button on even while a modal window (the firmware wizard with
    // an upgrade under way, a box) is open, where other systems hold it back: do as they do, and
    // bring the modal window to the front instead.
    if (auto* modal = juce::Component::getCurrentlyModalComponent())
    {
        modal->toFront(true);
        return;
    }
    juce::JUCEApplication::getInstance()->systemRequestedQuit();
}

void MainApp::MainWindow::paintOverChildren(juce::Graphics& g)
{
    juce::DocumentWindow::paintOverChildren(g);
    if (nativeFixedSize != nullptr)
        nativeFixedSize->painted();
}

void MainApp::MainWindow::minimisationStateChanged(bool isNowMinimised)
{
    juce::DocumentWindow::minimisationStateChanged(isNowMinimised);
    if (nativeFixedSize != nullptr)
        nativeFixedSize->minimisationChanged();
}

void MainApp::MainWindow::activeWindowStatusChanged()
{
    juce::DocumentWindow::activeWindowStatusChanged();
    // The editor hears the controller only while its window is the active one.
    if (auto* editor = dynamic_cast<ContentComponent*>(getContentComponent()))
        editor->setWindowActive(isActiveWindow());
}

void MainApp::MainWindow::resized()
{
    juce::DocumentWindow::resized();

    // Should a window manager resize the window all the same, go back to the editor's size.
    if (nativeFixedSize != nullptr && getLocalBounds() != fixedSize)
    {
        setSize(fixedSize.getWidth(), fixedSize.getHeight());
        nativeFixedSize->boundsChanged();
    }
}
