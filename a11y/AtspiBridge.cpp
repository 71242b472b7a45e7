/*
 * Keeps the program on the AT-SPI accessibility bus only while the session bus reports
 * accessibility as wanted. The constructor opens a private session-bus connection, subscribes to
 * org.a11y.Status property changes and reads the status once. statusFilter passes each change to
 * the message thread, where followStatus calls join or leave. join finds the accessibility bus and
 * opens a second private connection. It routes method calls under the tree's path prefix through
 * objectCall to AtspiCalls, embeds the root with the registry, and then starts events, key
 * forwarding and a loop whose callback calls leave.
 */
#include "a11y/AtspiBridge.h"

#include "a11y/AtspiWire.h"

#include <cstdlib>

namespace a11y
{
namespace
{
// The longest the message thread waits for the bus at a switch of the status.
constexpr int callTimeoutMs = 1000;

// Asks the bus daemon to deliver PropertiesChanged from the a11y bus object, but only when its
// first argument names the org.a11y.Status interface.
constexpr auto statusMatch =
    "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
    "path='/org/a11y/bus',arg0='org.a11y.Status'";

DBusMessage* callAndWait(DBusConnection* bus, DBusMessage* call)
{
    return AtspiWire::callAndWait(*bus, call, callTimeoutMs);
}

// Opens a connection of its own rather than libdbus's shared one, and registers it to get a unique
// name; returns nullptr if either step fails.
DBusConnection* openPrivate(const char* address)
{
    DBusError problem;
    dbus_error_init(&problem);
    auto* bus = dbus_connection_open_private(address, &problem);
    // A private connection must be closed before its last reference is dropped, here as in
    // Connection's destructor.
    if (bus != nullptr && !dbus_bus_register(bus, &problem))
    {
        dbus_connection_close(bus);
        dbus_connection_unref(bus);
        bus = nullptr;
    }
    dbus_error_free(&problem);
    // Keeps libdbus from ending the process when this bus disconnects.
    if (bus != nullptr)
        dbus_connection_set_exit_on_disconnect(bus, FALSE);
    return bus;
}
} // namespace

AtspiBridge::Connection::~Connection()
{
    dbus_connection_close(bus);
    dbus_connection_unref(bus);
}

AtspiBridge::AtspiBridge()
{
    // Never start a session bus (libdbus would try to launch one): only join one that is there.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    // An unset or empty address leaves session null, so followStatus does nothing for the bridge's
    // whole life.
    if (address == nullptr || *address == '\0')
        return;
    auto* bus = openPrivate(address);
    if (bus == nullptr)
        return;
    session = std::make_unique<Connection>(bus);
    dbus_bus_add_match(bus, statusMatch, nullptr);
    // The filter gets this as its data, which is why the destructor removes it before the bridge
    // goes away.
    dbus_connection_add_filter(bus, statusFilter, this, nullptr);
    // The weak reference makes the loop's callback do nothing if the bridge is already destroyed.
    sessionLoop = std::make_unique<BusLoop>(*bus,
                                            [weak = juce::WeakReference<AtspiBridge>(this)]
                                            {
                                                if (weak != nullptr)
                                                    weak->closeSession();
                                            });
    // The signal only reports changes, so the status in force at start is read here.
    followStatus();
}

// Leaving first closes the accessibility connection while the session is still open; each loop is
// dropped before the connection it serves.
AtspiBridge::~AtspiBridge()
{
    leave();
    if (session != nullptr)
        dbus_connection_remove_filter(session->bus, statusFilter, this);
    sessionLoop = nullptr;
    session = nullptr;
}

// Runs inside the session bus's dispatch, so the blocking status query is posted to the message
// thread; NOT_YET_HANDLED lets other handlers still see the message.
DBusHandlerResult AtspiBridge::statusFilter(DBusConnection*, DBusMessage* message, void* self)
{
    if (dbus_message_is_signal(message, "org.freedesktop.DBus.Properties", "PropertiesChanged"))
        juce::MessageManager::callAsync(
            [weak = juce::WeakReference<AtspiBridge>(static_cast<AtspiBridge*>(self))]
            {
                if (weak != nullptr)
                    weak->followStatus();
            });
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

bool AtspiBridge::accessibilityWanted()
{
    // Either property being true is enough: with IsEnabled false and ScreenReaderEnabled true the
    // second pass returns true. A call with no reply gives false at once.
    for (const char* property : {"IsEnabled", "ScreenReaderEnabled"})
    {
        auto* call = dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                  "org.freedesktop.DBus.Properties", "Get");
        const char* interface = "org.a11y.Status";
        dbus_message_append_args(call, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                                 DBUS_TYPE_INVALID);
        auto* reply = callAndWait(session->bus, call);
        if (reply == nullptr)
            return false;
        DBusMessageIter iter, variant;
        dbus_bool_t on = FALSE;
        if (dbus_message_iter_init(reply, &iter) &&
            dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_VARIANT)
        {
            dbus_message_iter_recurse(&iter, &variant);
            if (dbus_message_iter_get_arg_type(&variant) == DBUS_TYPE_BOOLEAN)
                dbus_message_iter_get_basic(&variant, &on);
        }
        dbus_message_unref(reply);
        if (on)
            return true;
    }
    return false;
}

void AtspiBridge::followStatus()
{
    if (session == nullptr)
        return;
    if (accessibilityWanted())
        join();
    else
        leave();
}

juce::String AtspiBridge::accessibilityBusAddress()
{
    // An address in the environment wins over asking the a11y bus service; an empty result makes
    // join give up.
    if (const char* given = std::getenv("AT_SPI_BUS_ADDRESS"); given != nullptr && *given != '\0')
        return given;
    auto* reply = callAndWait(session->bus, dbus_message_new_method_call("org.a11y.Bus", "/org/a11y/bus",
                                                                         "org.a11y.Bus", "GetAddress"));
    if (reply == nullptr)
        return {};
    const char* address = nullptr;
    juce::String found;
    if (dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &address, DBUS_TYPE_INVALID))
        found = address;
    dbus_message_unref(reply);
    return found;
}

void AtspiBridge::join()
{
    if (accessibility != nullptr)
        return;
    const auto address = accessibilityBusAddress();
    auto* bus = address.isNotEmpty() ? openPrivate(address.toRawUTF8()) : nullptr;
    if (bus == nullptr)
        return;
    accessibility = std::make_unique<Connection>(bus);
    // The unique name is the bus name in every object reference this program sends.
    const juce::String ownName = dbus_bus_get_unique_name(bus);
    tree = std::make_unique<AtspiTree>();
    calls = std::make_unique<AtspiCalls>(*tree, ownName);

    // The fallback serves every object path under the prefix; the table is static because libdbus
    // keeps a pointer to it while registered.
    static const DBusObjectPathVTable table{nullptr, objectCall, nullptr, nullptr, nullptr, nullptr};
    dbus_connection_register_fallback(bus, AtspiTree::pathPrefix, &table, this);

    // Embeds the root (own name, root path) in the registry; the reply's (so) struct names the
    // desktop, which becomes the application's Parent. With no reply, joining still goes on.
    auto* embed = dbus_message_new_method_call("org.a11y.atspi.Registry", AtspiTree::rootPath,
                                               "org.a11y.atspi.Socket", "Embed");
    DBusMessageIter iter, pair;
    dbus_message_iter_init_append(embed, &iter);
    dbus_message_iter_open_container(&iter, DBUS_TYPE_STRUCT, nullptr, &pair);
    const char* name = ownName.toRawUTF8();
    const char* path = AtspiTree::rootPath;
    dbus_message_iter_append_basic(&pair, DBUS_TYPE_STRING, &name);
    dbus_message_iter_append_basic(&pair, DBUS_TYPE_OBJECT_PATH, &path);
    dbus_message_iter_close_container(&iter, &pair);
    if (auto* reply = callAndWait(bus, embed))
    {
        DBusMessageIter answer, desktop;
        if (dbus_message_iter_init(reply, &answer) &&
            dbus_message_iter_get_arg_type(&answer) == DBUS_TYPE_STRUCT)
        {
            dbus_message_iter_recurse(&answer, &desktop);
            const char* desktopName = nullptr;
            const char* desktopPath = nullptr;
            dbus_message_iter_get_basic(&desktop, &desktopName);
            dbus_message_iter_next(&desktop);
            dbus_message_iter_get_basic(&desktop, &desktopPath);
            calls->setDesktop(desktopName, desktopPath);
        }
        dbus_message_unref(reply);
    }

    events = std::make_unique<AtspiEvents>(*bus, *tree, ownName);
    keys = std::make_unique<AtspiKeys>(*bus);
    keysOfWindows = std::make_unique<XKeyEvents>([this](const XKey& key) { return keys->offer(key); });
    accessibilityLoop = std::make_unique<BusLoop>(*bus,
                                                  [weak = juce::WeakReference<AtspiBridge>(this)]
                                                  {
                                                      if (weak != nullptr)
                                                          weak->leave();
                                                  });
}

// The window key hook calls keys->offer, so it goes first; calls and tree go last, after the
// connection that dispatches into them.
void AtspiBridge::leave()
{
    keysOfWindows = nullptr;
    keys = nullptr;
    events = nullptr;
    accessibilityLoop = nullptr;
    accessibility = nullptr;
    calls = nullptr;
    tree = nullptr;
}

// Without a session, later followStatus calls return at once.
void AtspiBridge::closeSession()
{
    leave();
    sessionLoop = nullptr;
    session = nullptr;
}

// Only method calls are answered, and only while joined; a reply is built for each but sent only
// if the caller asked for one.
DBusHandlerResult AtspiBridge::objectCall(DBusConnection* bus, DBusMessage* message, void* self)
{
    if (dbus_message_get_type(message) != DBUS_MESSAGE_TYPE_METHOD_CALL)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    auto& bridge = *static_cast<AtspiBridge*>(self);
    if (bridge.calls == nullptr)
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    auto* reply = bridge.calls->answer(*message);
    if (!dbus_message_get_no_reply(message))
        dbus_connection_send(bus, reply, nullptr);
    dbus_message_unref(reply);
    return DBUS_HANDLER_RESULT_HANDLED;
}
} // namespace a11y
