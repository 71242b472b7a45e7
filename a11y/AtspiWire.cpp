/*
 * Appends AT-SPI values to a D-Bus message through libdbus iterators, so callers pass JUCE strings
 * and C++ numbers rather than typed pointers. Every string goes through validUtf8 first, so text
 * that is not valid UTF-8 reaches the bus with U+FFFD in place of the bad code points. Containers
 * are opened, filled and closed within one call. callAndWait sends a prepared call and drops the
 * caller's reference to it.
 */
#include "a11y/AtspiWire.h"

namespace a11y::AtspiWire
{
namespace
{
// D-Bus carries only valid UTF-8, and libdbus ends the program when asked to send anything else.
// A JUCE string can hold what is not: a lone surrogate read from a map's name (JUCE writes it as
// three bytes), or bytes that were never UTF-8.
juce::String validUtf8(const juce::String& text)
{
    // The common case: text that is already valid is returned as it is, without building a copy.
    if (dbus_validate_utf8(text.toRawUTF8(), nullptr))
        return text;
    constexpr juce::juce_wchar replacement = 0xFFFD;
    juce::String valid;
    // Walks the code points as JUCE decodes them. Each surrogate, or each value past U+10FFFF,
    // becomes U+FFFD: a lone 0xD800 is replaced, while 'a' passes through.
    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        const bool surrogate = c >= 0xD800 && c <= 0xDFFF;
        valid += surrogate || c > 0x10FFFF ? replacement : c;
    }
    return valid;
}
} // namespace

void appendString(DBusMessageIter& iter, const juce::String& text)
{
    const auto valid = validUtf8(text);
    // libdbus is given the address of a char pointer, and that pointer points into `valid`, which
    // lives until the append returns.
    const char* utf8 = valid.toRawUTF8();
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &utf8);
}

void appendInt(DBusMessageIter& iter, int value)
{
    // The value is converted to the D-Bus fixed-width type, so the pointer handed to libdbus
    // points at exactly the size it reads.
    const dbus_int32_t v = value;
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &v);
}

void appendUint(DBusMessageIter& iter, uint32_t value)
{
    const dbus_uint32_t v = value;
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT32, &v);
}

void appendBool(DBusMessageIter& iter, bool value)
{
    // D-Bus booleans must be exactly TRUE or FALSE, hence the explicit mapping.
    const dbus_bool_t v = value ? TRUE : FALSE;
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_BOOLEAN, &v);
}

void appendDouble(DBusMessageIter& iter, double value)
{
    dbus_message_iter_append_basic(&iter, DBUS_TYPE_DOUBLE, &value);
}

void appendReference(DBusMessageIter& iter, const char* busName, const juce::String& path)
{
    DBusMessageIter pair;
    // Struct containers take no signature; the two members written below make it "(so)".
    dbus_message_iter_open_container(&iter, DBUS_TYPE_STRUCT, nullptr, &pair);
    dbus_message_iter_append_basic(&pair, DBUS_TYPE_STRING, &busName);
    const char* p = path.toRawUTF8();
    dbus_message_iter_append_basic(&pair, DBUS_TYPE_OBJECT_PATH, &p);
    dbus_message_iter_close_container(&iter, &pair);
}

void appendEmptyMap(DBusMessageIter& iter, const char* entrySignature)
{
    DBusMessageIter map;
    // The element signature is the caller's, such as "{ss}" or "{sv}". Closing straight away
    // leaves a zero-length array of that type.
    dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, entrySignature, &map);
    dbus_message_iter_close_container(&iter, &map);
}

void appendStringMap(DBusMessageIter& iter, const juce::StringPairArray& entries)
{
    DBusMessageIter map;
    dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{ss}", &map);
    for (int i = 0; i < entries.size(); ++i)
    {
        DBusMessageIter entry;
        // Dict entries also take no signature. Each holds one key and then one value, both
        // sanitised through appendString.
        dbus_message_iter_open_container(&map, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
        appendString(entry, entries.getAllKeys()[i]);
        appendString(entry, entries.getAllValues()[i]);
        dbus_message_iter_close_container(&map, &entry);
    }
    dbus_message_iter_close_container(&iter, &map);
}

DBusMessage* callAndWait(DBusConnection& bus, DBusMessage* call, int timeoutMs)
{
    DBusError problem;
    dbus_error_init(&problem);
    auto* reply = dbus_connection_send_with_reply_and_block(&bus, call, timeoutMs, &problem);
    // The call is released whether or not a reply came; this is how the function takes ownership
    // of it.
    dbus_message_unref(call);
    // Any error detail is discarded, so the caller sees only a null reply.
    dbus_error_free(&problem);
    return reply;
}
} // namespace a11y::AtspiWire
