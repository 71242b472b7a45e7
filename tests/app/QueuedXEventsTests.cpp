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

#include <poll.h>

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

// Another client asks the window to close (as a window manager does), and the event reaches
// JUCE's connection.
void sendCloseRequest(::Window window)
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
}

// The calls on the message thread that read the close request into Xlib's queue, with nothing more
// to come on the socket.
enum class Reader
{
    // a call that waits for the X server's answer
    sync,
    // a call that takes the events of one kind out of the queue and reads the rest into it
    checkForOneKind,
};

void closeRequestLeftInXlibsQueue(::Window window, Reader reader)
{
    sendCloseRequest(window);
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    auto* x11 = juce::X11Symbols::getInstance();
    if (reader == Reader::sync)
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        x11->xSync(display, False);
    }
    else
    {
        pollfd socket{x11->xConnectionNumber(display), POLLIN, 0};
        ASSERT_EQ(poll(&socket, 1, 5000), 1) << "the close request did not reach the socket";
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        XEvent event{};
        EXPECT_FALSE(x11->xCheckTypedWindowEvent(display, window, MapRequest, &event));
    }
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    ASSERT_GT(XQLength(display), 0) << "the event is not in Xlib's queue";
}

// The window's own start-up traffic is read and handled first.
void handleStartUpTraffic()
{
    auto* display = juce::XWindowSystem::getInstance()->getDisplay();
    ASSERT_NE(display, nullptr) << "no X server";
    auto* x11 = juce::X11Symbols::getInstance();
    {
        const juce::XWindowSystemUtilities::ScopedXLock lock;
        x11->xSync(display, False);
    }
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd(x11->xConnectionNumber(display));
}
} // namespace

TEST(QueuedXEvents, AnEventReadIntoXlibsQueueByAnotherCallIsHandled)
{
    for (const auto reader : {Reader::sync, Reader::checkForOneKind})
    {
        SCOPED_TRACE(reader == Reader::sync ? "read by a sync" : "read by a check for one kind");
        const juce::ScopedJuceInitialiser_GUI gui;
        auto queued = std::make_unique<QueuedXEvents>();
        ClosableWindow window;
        handleStartUpTraffic();

        closeRequestLeftInXlibsQueue(x11WindowOf(*window.getPeer()), reader);
        EXPECT_TRUE(dispatchUntil([&] { return window.closeAsked; }))
            << "the close request stayed in Xlib's queue";
    }
}

TEST(QueuedXEvents, HandsOverAtOnceWhenACallLeftEventsInTheQueueAndOnlyThen)
{
    for (const auto reader : {Reader::sync, Reader::checkForOneKind})
    {
        SCOPED_TRACE(reader == Reader::sync ? "read by a sync" : "read by a check for one kind");
        const juce::ScopedJuceInitialiser_GUI gui;
        const QueuedXEvents queued;
        ClosableWindow window;
        handleStartUpTraffic();
        EXPECT_TRUE(dispatchUntil([&] { return !queued.isHandOverPending(); }));

        auto* display = juce::XWindowSystem::getInstance()->getDisplay();
        {
            const juce::XWindowSystemUtilities::ScopedXLock lock;
            juce::X11Symbols::getInstance()->xSync(display, False);
        }
        EXPECT_FALSE(queued.isHandOverPending()) << "a request that left nothing in the queue wakes it";

        closeRequestLeftInXlibsQueue(x11WindowOf(*window.getPeer()), reader);
        EXPECT_TRUE(queued.isHandOverPending()) << "an event left in the queue does not wake it";
        EXPECT_TRUE(dispatchUntil([&] { return window.closeAsked && !queued.isHandOverPending(); }));
    }
}
