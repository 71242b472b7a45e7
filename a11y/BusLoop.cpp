#include "a11y/BusLoop.h"

#include <juce_events/juce_events.h>

namespace a11y
{
BusLoop::BusLoop(DBusConnection& connectionToServe, std::function<void()> closed)
    : connection(connectionToServe), onClosed(std::move(closed))
{
    dbus_connection_set_watch_functions(&connection, addWatch, removeWatch, toggleWatch, this, nullptr);
    dbus_connection_set_dispatch_status_function(&connection, dispatchStatusChanged, this, nullptr);
    readable(-1);
}

BusLoop::~BusLoop()
{
    dbus_connection_set_watch_functions(&connection, nullptr, nullptr, nullptr, nullptr, nullptr);
    dbus_connection_set_dispatch_status_function(&connection, nullptr, nullptr, nullptr);
    cancelPendingUpdate();
    for (const auto& [fd, watch] : readWatches)
        juce::LinuxEventLoop::unregisterFdCallback(fd);
}

dbus_bool_t BusLoop::addWatch(DBusWatch* watch, void* self)
{
    static_cast<BusLoop*>(self)->follow(watch);
    return TRUE;
}

void BusLoop::removeWatch(DBusWatch* watch, void* self)
{
    static_cast<BusLoop*>(self)->forget(watch);
}

void BusLoop::toggleWatch(DBusWatch* watch, void* self)
{
    auto& loop = *static_cast<BusLoop*>(self);
    loop.forget(watch);
    loop.follow(watch);
}

// A call waiting for its answer reads what arrives before it and leaves it queued in libdbus,
// with nothing left on the socket to wake the loop.
void BusLoop::dispatchStatusChanged(DBusConnection*, DBusDispatchStatus status, void* self)
{
    if (status == DBUS_DISPATCH_DATA_REMAINS)
        static_cast<BusLoop*>(self)->triggerAsyncUpdate();
}

void BusLoop::handleAsyncUpdate()
{
    readable(-1);
}

// Only reading is watched: every message is flushed as it is sent (see readable()), so the
// library never waits on its own for the socket to take more.
void BusLoop::follow(DBusWatch* watch)
{
    if (!dbus_watch_get_enabled(watch) || (dbus_watch_get_flags(watch) & DBUS_WATCH_READABLE) == 0)
        return;
    const int fd = dbus_watch_get_unix_fd(watch);
    if (readWatches.count(fd) != 0)
        return;
    readWatches[fd] = watch;
    juce::LinuxEventLoop::registerFdCallback(fd, [this](int ready) { readable(ready); });
}

void BusLoop::forget(DBusWatch* watch)
{
    for (auto it = readWatches.begin(); it != readWatches.end(); ++it)
        if (it->second == watch)
        {
            juce::LinuxEventLoop::unregisterFdCallback(it->first);
            readWatches.erase(it);
            return;
        }
}

void BusLoop::readable(int fd)
{
    // A call whose answer runs a modal loop would bring the next message here while the first is
    // still being dispatched, which libdbus does not allow; it waits until the first is answered.
    if (dispatching)
        return;
    const juce::ScopedValueSetter<bool> inside(dispatching, true);
    if (const auto it = readWatches.find(fd); it != readWatches.end())
        dbus_watch_handle(it->second, DBUS_WATCH_READABLE | DBUS_WATCH_HANGUP | DBUS_WATCH_ERROR);
    while (dbus_connection_dispatch(&connection) == DBUS_DISPATCH_DATA_REMAINS)
        ;
    dbus_connection_flush(&connection);
    if (!dbus_connection_get_is_connected(&connection) && !closedReported && onClosed)
    {
        closedReported = true;
        juce::MessageManager::callAsync(onClosed);
    }
}
} // namespace a11y
