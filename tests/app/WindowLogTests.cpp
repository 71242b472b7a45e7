// Runs on the on-screen tests' display (tests/e2e/test_display.py): what the window log promises
// is about what the X server shows.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/QueuedXEvents.h"
#include "app/X11WindowOf.h"
#include "app/sim/WindowLog.h"
#include "tests/support/DispatchUntil.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
struct PlainWindow : juce::TopLevelWindow
{
    explicit PlainWindow(juce::Colour c) : juce::TopLevelWindow("Plain", true), colour(c)
    {
        setOpaque(true);
        setBounds(200, 150, 240, 160);
    }
    void paint(juce::Graphics& g) override { g.fillAll(colour); }
    const juce::Colour colour;
};

// The colour at the centre of the window as another client (a screenshot tool) reads it from the
// screen, wherever the window manager has put the window by then (openbox may still move a window
// that shows, and JUCE learns of it only later). The X server is held so that the window cannot
// move between finding it and reading.
juce::Colour onScreenAtCentreOf(const juce::Component& window)
{
    const auto handle = x11WindowOf(*window.getPeer());
    auto* x11 = juce::X11Symbols::getInstance();
    auto* other = x11->xOpenDisplay(nullptr);
    if (other == nullptr)
        return {};
    juce::Colour colour;
    const auto root = x11->xDefaultRootWindow(other);
    x11->xGrabServer(other);
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (x11->xTranslateCoordinates(other, handle, root, window.getWidth() / 2, window.getHeight() / 2, &x, &y,
                                   &child) != 0)
    {
        if (auto* image = x11->xGetImage(other, root, x, y, 1, 1, AllPlanes, ZPixmap))
        {
            const auto pixel = image->f.get_pixel(image, 0, 0);
            colour = juce::Colour(static_cast<juce::uint8>((pixel >> 16) & 0xff),
                                  static_cast<juce::uint8>((pixel >> 8) & 0xff),
                                  static_cast<juce::uint8>(pixel & 0xff));
            x11->xDestroyImage(image);
        }
    }
    x11->xUngrabServer(other);
    x11->xCloseDisplay(other);
    return colour;
}

int linesIn(const juce::File& file)
{
    juce::StringArray lines;
    file.readLines(lines);
    lines.removeEmptyStrings();
    return lines.size();
}
} // namespace

// A window just mapped shows what lay below it until its first paint; a line of the log means the
// window has been painted on screen. Windows of alternating colours open one after another in the
// same place, so a line written too early finds the last window's colour or the bare screen.
TEST(WindowLog, AWindowIsLoggedOnlyOnceItIsPaintedOnScreen)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    ASSERT_NE(juce::XWindowSystem::getInstance()->getDisplay(), nullptr) << "no X server";
    // JUCE has an application ignore X errors, such as those about a window manager's frame that
    // went away meanwhile; this program is no application to JUCE, and Xlib's own handler would end
    // it.
    juce::X11Symbols::getInstance()->xSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    // The log's wait for the X server reads events into Xlib's queue, as in the program.
    const QueuedXEvents queued;
    const juce::TemporaryFile logFile(".jsonl");
    const WindowLog log(logFile.getFile());

    const juce::Colour colours[] = {juce::Colours::magenta, juce::Colours::cyan};
    for (int round = 0; round < 20; ++round)
    {
        PlainWindow window(colours[round % 2]);
        window.setVisible(true);
        ASSERT_TRUE(dispatchUntil([&] { return linesIn(logFile.getFile()) == round + 1; }))
            << "the window was never logged";
        EXPECT_EQ(onScreenAtCentreOf(window).toString(), window.colour.toString())
            << "round " << round << ": logged before it was painted on screen";
    }
}
