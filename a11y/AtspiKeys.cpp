/*
 * Forwards one X key event to the AT-SPI registry's device event controller with a blocking
 * NotifyListenersSync call, and turns the reply into whether a listener consumed the key. A call
 * that cannot be built, a reply that does not arrive within answerTimeoutMs, or a reply without a
 * boolean first argument all count as not taken, so the key stays with the program.
 */
#include "a11y/AtspiKeys.h"

#include "a11y/AtspiWire.h"

namespace a11y
{
AtspiKeys::AtspiKeys(DBusConnection& c) : connection(c) {}

bool AtspiKeys::offer(const XKey& key)
{
    auto* call = dbus_message_new_method_call("org.a11y.atspi.Registry",
                                              "/org/a11y/atspi/registry/deviceeventcontroller",
                                              "org.a11y.atspi.DeviceEventController", "NotifyListenersSync");
    if (call == nullptr)
        return false;

    // The event, "(uinnisb)": pressed or released, keysym, keycode, modifier state, time in ms,
    // the keysym's name, and whether it is text (toolkits say so of every key).
    const dbus_uint32_t type = key.pressed ? 0 : 1;
    const auto id = static_cast<dbus_int32_t>(key.keysym);
    const auto hardwareCode = static_cast<dbus_int16_t>(key.keycode);
    const auto modifiers = static_cast<dbus_int16_t>(key.modifiers);
    const auto time = static_cast<dbus_int32_t>(key.time);
    const char* name = key.name.toRawUTF8();
    const dbus_bool_t isText = TRUE;
    DBusMessageIter iter, event;
    dbus_message_iter_init_append(call, &iter);
    dbus_message_iter_open_container(&iter, DBUS_TYPE_STRUCT, nullptr, &event);
    dbus_message_iter_append_basic(&event, DBUS_TYPE_UINT32, &type);
    dbus_message_iter_append_basic(&event, DBUS_TYPE_INT32, &id);
    dbus_message_iter_append_basic(&event, DBUS_TYPE_INT16, &hardwareCode);
    dbus_message_iter_append_basic(&event, DBUS_TYPE_INT16, &modifiers);
    dbus_message_iter_append_basic(&event, DBUS_TYPE_INT32, &time);
    dbus_message_iter_append_basic(&event, DBUS_TYPE_STRING, &name);
    dbus_message_iter_append_basic(&event, DBUS_TYPE_BOOLEAN, &isText);
    dbus_message_iter_close_container(&iter, &event);

    auto* reply = AtspiWire::callAndWait(connection, call, answerTimeoutMs);
    if (reply == nullptr)
        return false;
    dbus_bool_t taken = FALSE;
    // A reply whose first argument is not a boolean counts as not taken.
    if (!dbus_message_get_args(reply, nullptr, DBUS_TYPE_BOOLEAN, &taken, DBUS_TYPE_INVALID))
        taken = FALSE;
    dbus_message_unref(reply);
    return taken != FALSE;
}
} // namespace a11y
