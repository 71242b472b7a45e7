#pragma once

#include <dbus/dbus.h>
#include <juce_events/juce_events.h>

#include <functional>
#include <map>

namespace a11y
{
// Serves a D-Bus connection from JUCE's message loop: the connection's socket is watched by the
// loop itself and whatever arrives is dispatched on the message thread, so there is no thread and
// no timer. Messages that libdbus read while the program waited for an answer are dispatched
// soon after. `onClosed` runs later on the message thread when the peer goes away.
class BusLoop : private juce::AsyncUpdater
{
public:
    BusLoop(DBusConnection& connection, std::function<void()> onClosed);
    ~BusLoop() override;

    BusLoop(const BusLoop&) = delete;
    BusLoop& operator=(const BusLoop&) = delete;

private:
    static dbus_bool_t addWatch(DBusWatch* watch, void* self);
    static void removeWatch(DBusWatch* watch, void* self);
    static void toggleWatch(DBusWatch* watch, void* self);
    static void dispatchStatusChanged(DBusConnection*, DBusDispatchStatus status, void* self);
    void handleAsyncUpdate() override;
    void follow(DBusWatch* watch);
    void forget(DBusWatch* watch);
    void readable(int fd);

    DBusConnection& connection;
    std::function<void()> onClosed;
    bool closedReported = false;
    bool dispatching = false;
    std::map<int, DBusWatch*> readWatches;
};
} // namespace a11y
