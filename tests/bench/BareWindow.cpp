// A bare JUCE window with the main window's title and size and one line of text: what the
// start-up and idle benchmarks compare the program with. Escape quits it. TESK_FIRST_PAINT names
// the file its first painted frame's time is written to, as in the program.
#include "app/sim/FirstPaintProbe.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
class Content final : public juce::Component
{
public:
    Content()
    {
        text.setText("A bare JUCE window", juce::dontSendNotification);
        addAndMakeVisible(text);
        if (const auto path = juce::SystemStats::getEnvironmentVariable("TESK_FIRST_PAINT", {});
            path.isNotEmpty())
        {
            probe = std::make_unique<FirstPaintProbe>(juce::File(path));
            addAndMakeVisible(*probe);
        }
        setSize(979, 473);
    }

    void resized() override { text.setBounds(getLocalBounds().removeFromTop(30).reduced(8, 4)); }

private:
    juce::Label text;
    std::unique_ptr<FirstPaintProbe> probe;
};

class Window final : public juce::DocumentWindow
{
public:
    explicit Window(const juce::String& title)
        : DocumentWindow(title, juce::Colours::darkgrey, DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar(true);
        setContentOwned(new Content(), true);
        setResizable(false, false);
        centreWithSize(getWidth(), getHeight());
        setWantsKeyboardFocus(true);
        setVisible(true);
    }

    void closeButtonPressed() override { juce::JUCEApplication::quit(); }

    bool keyPressed(const juce::KeyPress& key) override
    {
        if (key != juce::KeyPress::escapeKey)
            return false;
        juce::JUCEApplication::quit();
        return true;
    }
};

class BareWindowApp final : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Bare JUCE window"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String& commandLine) override
    {
        window = std::make_unique<Window>(commandLine.unquoted());
    }
    void shutdown() override { window.reset(); }

private:
    std::unique_ptr<Window> window;
};
} // namespace

START_JUCE_APPLICATION(BareWindowApp)
