// Runs on the on-screen tests' display (tests/e2e/test_display.py): the fault lives
// between JUCE's message loop and Xlib.
#include <gtest/gtest.h>

#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "app/QueuedXEvents.h"
#include "app/X11WindowOf.h"
#include "tests/support/DispatchUntil.h"

#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
struct ClosableWindow : juce::Component
{
    ClosableWindow()
    {
        // Never shown: a shown window would paint, and the answers to its painting would wake
        // the message loop on their own.
        setSize(200, 100);
        addToDesktop(0);
    }
    void userTriedToCloseWindow() override { closeAsked = true; }
    bool closeAsked = false;
};

// Another client asks the window to close (as a window manager does); the event reaches JUCE's
// connection, and a call that waits for the X server's answer on the message thread then reads it
// into Xlib's queue, with nothing more to come on the socket.
void closeRequestLeftInXlibsQueue(::Window window)
{
    auto* x11 = juce::X11Symbols::getInstance();
    auto* other = x11->xOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x11->xInternAtom(other, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(x11->xInternAtom(other, "WM_DELETE_WINDOW", False));
    x11->xSendEvent(other, window, False, NoEventMask, &event);
    x11->xSync(other, False);
    x11->xCloseDisplay(other);

    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    x11->xSync(display, False);
    ASSERT_GT(x11->xEventsQueued(display, QueuedAlready), 0) << "the event is not in Xlib's queue";
}
} // namespace

TEST(QueuedXEvents, AnEventReadIntoXlibsQueueByAnotherCallIsHandled)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    auto queued = std::make_unique<QueuedXEvents>();
    ClosableWindow window;
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE(display, nullptr) << "no X server";
    auto* x11 = juce::X11Symbols::getInstance();
    {
        // The window's own start-up traffic is read and handled first.
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        x11->xSync(display, False);
    }
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(x11->xConnectionNumber(display));

    closeRequestLeftInXlibsQueue(x11WindowOf(*window.getPeer()));
    EXPECT_TRUE(dispatchUntil([&] { return window.closeAsked; }))
        << "the close request stayed in Xlib's queue";
}

TEST(QueuedXEvents, LooksOnlyAfterARequestToTheServer)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const QueuedXEvents queued;
    ClosableWindow window;
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE(display, nullptr) << "no X server";
    auto* x11 = juce::X11Symbols::getInstance();

    EXPECT_TRUE(dispatchUntil([&] { return !queued.isLooking(); }))
        << "it goes on looking with no request made";
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        x11->xSync(display, False);
    }
    EXPECT_TRUE(queued.isLooking()) << "a request made does not make it look";
    EXPECT_TRUE(dispatchUntil([&] { return !queued.isLooking(); }));
}
