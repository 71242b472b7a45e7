#pragma once

#include "a11y/AtspiCalls.h"
#include "a11y/AtspiEvents.h"
#include "a11y/AtspiKeys.h"
#include "a11y/BusLoop.h"

#include <memory>

namespace a11y
{
// Puts the program's windows on the Linux accessibility bus (AT-SPI 2) while an assistive tool
// wants them. Without a session bus it does nothing; with one it only listens to the session
// bus's accessibility status, and joins the accessibility bus when a screen reader or another
// client switches accessibility on (org.a11y.Status), leaving it when it is switched off or the
// bus goes away. While on it, the program's keys are offered to the registry first, as a toolkit's
// are. Everything runs on the message thread.
class AtspiBridge
{
public:
    AtspiBridge();
    ~AtspiBridge();

    AtspiBridge(const AtspiBridge&) = delete;
    AtspiBridge& operator=(const AtspiBridge&) = delete;

private:
    struct Connection
    {
        explicit Connection(DBusConnection* c) : bus(c) {}
        ~Connection();
        DBusConnection* bus;
    };

    static DBusHandlerResult statusFilter(DBusConnection*, DBusMessage* message, void* self);
    static DBusHandlerResult objectCall(DBusConnection*, DBusMessage* message, void* self);
    bool accessibilityWanted();
    void followStatus();
    void join();
    void leave();
    void closeSession();
    juce::String accessibilityBusAddress();

    std::unique_ptr<Connection> session;
    std::unique_ptr<BusLoop> sessionLoop;

    std::unique_ptr<Connection> accessibility;
    std::unique_ptr<BusLoop> accessibilityLoop;
    std::unique_ptr<AtspiTree> tree;
    std::unique_ptr<AtspiCalls> calls;
    std::unique_ptr<AtspiEvents> events;
    std::unique_ptr<AtspiKeys> keys;
    std::unique_ptr<XKeyEvents> keysOfWindows;

    JUCE_DECLARE_WEAK_REFERENCEABLE(AtspiBridge)
};
} // namespace a11y
