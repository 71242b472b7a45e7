#pragma once

#include <dbus/dbus.h>
#include <juce_core/juce_core.h>

namespace a11y
{
// Writing AT-SPI's values into D-Bus messages.
namespace AtspiWire
{
void appendString(DBusMessageIter& iter, const juce::String& text);
void appendInt(DBusMessageIter& iter, int value);
void appendUint(DBusMessageIter& iter, uint32_t value);
void appendBool(DBusMessageIter& iter, bool value);
void appendDouble(DBusMessageIter& iter, double value);
// An object reference: the owner's bus name and the object's path, "(so)".
void appendReference(DBusMessageIter& iter, const char* busName, const juce::String& path);
// An empty "a{ss}" or "a{sv}".
void appendEmptyMap(DBusMessageIter& iter, const char* entrySignature);
void appendStringMap(DBusMessageIter& iter, const juce::StringPairArray& map);

// Sends `call` (taking it) and waits at most `timeoutMs` for the reply, which the caller then owns;
// null when none came in time or the answer was an error.
DBusMessage* callAndWait(DBusConnection& bus, DBusMessage* call, int timeoutMs);
} // namespace AtspiWire
} // namespace a11y
