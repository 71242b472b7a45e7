/*
 * Checks AtspiWire::appendString by appending a string to a signal message and reading it back as
 * a D-Bus client would. Valid text, a non-character among it, must arrive unchanged. Lone
 * surrogates must arrive as U+FFFD, and raw bytes that were never UTF-8 must come out as valid
 * UTF-8.
 */
#include "a11y/AtspiWire.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The string as a client reads it from a message the program sends.
juce::String sent(const juce::String& text)
{
    // A signal is just a message to append to here; its path, interface and member play no part in
    // the check.
    const std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)> message{
        dbus_message_new_signal("/a", "org.a11y.atspi.Event.Object", "PropertyChange"), &dbus_message_unref};
    DBusMessageIter iter;
    dbus_message_iter_init_append(message.get(), &iter);
    a11y::AtspiWire::appendString(iter, text);
    const char* read = nullptr;
    EXPECT_TRUE(dbus_message_get_args(message.get(), nullptr, DBUS_TYPE_STRING, &read, DBUS_TYPE_INVALID));
    return juce::String::fromUTF8(read);
}

juce::String withCharacter(juce::juce_wchar c)
{
    // Puts the character between fixed text, so the check also shows the text around it survives.
    return juce::String("map ") + juce::String::charToString(c) + " end";
}
} // namespace

TEST(AtspiWire, TextThatIsNoValidUtf8GoesOutWithReplacementCharacters)
{
    const auto replaced = juce::String("map ") + juce::String::charToString(0xFFFD) + " end";
    const std::tuple<const char*, juce::String, juce::String> cases[] = {
        {"a lone high surrogate", withCharacter(0xD800), replaced},
        {"a lone low surrogate", withCharacter(0xDFFF), replaced},
        {"plain text", "Modulation wheel", "Modulation wheel"},
        {"text beyond ASCII", juce::String::fromUTF8("R\xc3\xa9glage \xe2\x86\x92 \xf0\x9f\x8e\xb9"),
         juce::String::fromUTF8("R\xc3\xa9glage \xe2\x86\x92 \xf0\x9f\x8e\xb9")},
        {"a non-character, which D-Bus carries", withCharacter(0xFFFE), withCharacter(0xFFFE)},
    };
    for (const auto& [what, text, expected] : cases)
        EXPECT_EQ(sent(text), expected) << what;
    // Six raw bytes that aren't UTF-8: only the validity of the result is checked here, not which
    // characters replace the bytes.
    EXPECT_TRUE(dbus_validate_utf8(sent(juce::String::fromUTF8("a\xff\xfe b", 6)).toRawUTF8(), nullptr))
        << "bytes that were never UTF-8";
}
