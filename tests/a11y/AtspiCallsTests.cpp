/*
 * Tests AtspiCalls by handing it D-Bus method calls built in memory and reading the replies it
 * returns. Malformed calls must get the matching D-Bus error name, and the path of a removed
 * component must stop answering and must not be handed to a new component. A button must report
 * its role, and a combo box must select an item and name its child items through the bus. The
 * fixture puts a button and a box in a window on the desktop and gives them titles, so each has an
 * accessibility handler and a name.
 */
#include "a11y/AtspiCalls.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// The bus name that the calls are addressed to and that AtspiCalls is told it owns.
constexpr auto ownName = ":1.42";

using Message = std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)>;

// A call as the bus delivers it: with a serial, which a reply must name.
Message call(const juce::String& path, const char* interface, const char* method)
{
    // The owner releases the message with dbus_message_unref, so a message is let go whichever
    // assertion ends the test.
    Message message{dbus_message_new_method_call(ownName, path.toRawUTF8(), interface, method),
                    &dbus_message_unref};
    dbus_message_set_serial(message.get(), 1);
    return message;
}

// JUCE gives a component its accessibility handler only once it is in a window on the display.
struct AtspiCallsTest : testing::Test
{
    // Declared first, so JUCE's GUI side is set up before the components below are built and is
    // shut down after they are destroyed.
    const juce::ScopedJuceInitialiser_GUI gui;
    a11y::AtspiTree tree;
    // Declared after tree, which it is given, so tree is built first and outlives it.
    a11y::AtspiCalls calls{tree, ownName};
    juce::Component window;
    juce::TextButton send{"Send Data"};
    juce::ComboBox channel;

    AtspiCallsTest()
    {
        send.setTitle("Send Data");
        channel.setTitle("Channel");
        channel.addItemList({"1", "2", "3"}, 1);
        channel.setSelectedItemIndex(0, juce::dontSendNotification);
        window.addAndMakeVisible(send);
        window.addAndMakeVisible(channel);
        window.setBounds(0, 0, 200, 100);
        send.setBounds(0, 0, 100, 30);
        channel.setBounds(0, 40, 100, 30);
        window.addToDesktop(0);
    }

    // The node names the component itself; an item of the box is reached by adding "_" and the
    // item's index to the box's path, as the last test does.
    juce::String pathOf(juce::Component& c) { return tree.pathOf({a11y::Node::Kind::component, &c, -1}); }

    // The reply is wrapped in the same owner, so each reply is released once it has been read.
    Message answer(const Message& message) { return {calls.answer(*message), &dbus_message_unref}; }

    juce::String errorOf(const Message& message)
    {
        const auto reply = answer(message);
        // An empty string means the reply was no error, which lets a success and a wrong error
        // name be told apart in one comparison.
        return dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_ERROR
                   ? dbus_message_get_error_name(reply.get())
                   : "";
    }
};

TEST_F(AtspiCallsTest, BadCallsGetTheirErrors)
{
    const auto button = pathOf(send);
    // GetChildAtIndex is given a string where it takes a number.
    auto wrongArgument = call(button, "org.a11y.atspi.Accessible", "GetChildAtIndex");
    const char* text = "one";
    dbus_message_append_args(wrongArgument.get(), DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
    auto unknownProperty = call(button, "org.freedesktop.DBus.Properties", "Get");
    const char* interface = "org.a11y.atspi.Accessible";
    const char* property = "Colour";
    dbus_message_append_args(unknownProperty.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                             DBUS_TYPE_INVALID);

    // Each call is paired with the error name it must get. The cases are paths that name no live
    // node, an unknown method, an interface a button lacks, DoAction and GetAll sent without their
    // arguments, a string where a number belongs, and a property the Accessible interface lacks.
    const struct
    {
        Message message;
        const char* error;
    } cases[] = {
        {call("/org/a11y/atspi/accessible/9999", "org.a11y.atspi.Accessible", "GetRole"),
         DBUS_ERROR_UNKNOWN_OBJECT},
        {call("/org/a11y/atspi/accessible/x1", "org.a11y.atspi.Accessible", "GetRole"),
         DBUS_ERROR_UNKNOWN_OBJECT},
        {call(button + "_0", "org.a11y.atspi.Accessible", "GetRole"), DBUS_ERROR_UNKNOWN_OBJECT},
        {call(button, "org.a11y.atspi.Accessible", "Explode"), DBUS_ERROR_UNKNOWN_METHOD},
        {call(button, "org.a11y.atspi.Selection", "SelectChild"), DBUS_ERROR_UNKNOWN_INTERFACE},
        {call(button, "org.a11y.atspi.Action", "DoAction"), DBUS_ERROR_INVALID_ARGS},
        {call(button, "org.freedesktop.DBus.Properties", "GetAll"), DBUS_ERROR_INVALID_ARGS},
        {std::move(wrongArgument), DBUS_ERROR_INVALID_ARGS},
        {std::move(unknownProperty), DBUS_ERROR_UNKNOWN_PROPERTY},
    };
    // The path and member name streamed after the check tell which case failed.
    for (const auto& c : cases)
        EXPECT_EQ(errorOf(c.message), c.error)
            << dbus_message_get_path(c.message.get()) << " " << dbus_message_get_member(c.message.get());
}

TEST_F(AtspiCallsTest, AComponentThatHasGoneAnswersWithAnError)
{
    // A label added after the fixture was built still gets a path, and the empty error name for
    // GetRole shows it answers.
    auto label = std::make_unique<juce::Label>("line", "no controller");
    window.addAndMakeVisible(*label);
    label->setBounds(0, 70, 100, 20);
    const auto path = pathOf(*label);
    EXPECT_EQ(errorOf(call(path, "org.a11y.atspi.Accessible", "GetRole")), "");

    // Destroying the label takes it out of the window, so its path must now answer as an unknown
    // object.
    label = nullptr;
    EXPECT_EQ(errorOf(call(path, "org.a11y.atspi.Accessible", "GetRole")), DBUS_ERROR_UNKNOWN_OBJECT);
    // The new label may occupy the memory the old one freed; the check requires a fresh path
    // either way.
    auto another = std::make_unique<juce::Label>("another", "text");
    window.addAndMakeVisible(*another);
    another->setBounds(0, 70, 100, 20);
    EXPECT_NE(pathOf(*another), path) << "a path is never given to another component";
}

TEST_F(AtspiCallsTest, AButtonSaysItsRoleAndNameAndTheBoxSelectsThroughTheBus)
{
    const auto role = answer(call(pathOf(send), "org.a11y.atspi.Accessible", "GetRole"));
    dbus_uint32_t roleNumber = 0;
    ASSERT_TRUE(dbus_message_get_args(role.get(), nullptr, DBUS_TYPE_UINT32, &roleNumber, DBUS_TYPE_INVALID));
    EXPECT_EQ(roleNumber, 43u); // push button

    // Index 1 is the second item, "2", since the items were added with ids from 1 and index 0 was
    // selected.
    auto select = call(pathOf(channel), "org.a11y.atspi.Selection", "SelectChild");
    const dbus_int32_t index = 1;
    dbus_message_append_args(select.get(), DBUS_TYPE_INT32, &index, DBUS_TYPE_INVALID);
    const auto selected = answer(select);
    dbus_bool_t done = FALSE;
    ASSERT_TRUE(dbus_message_get_args(selected.get(), nullptr, DBUS_TYPE_BOOLEAN, &done, DBUS_TYPE_INVALID));
    EXPECT_TRUE(done);
    // The box itself must have changed, not just the reply.
    EXPECT_EQ(channel.getText(), "2");

    // The suffix "_2" names the box's third item, whose text is "3".
    auto name = call(pathOf(channel) + "_2", "org.freedesktop.DBus.Properties", "Get");
    const char* interface = "org.a11y.atspi.Accessible";
    const char* property = "Name";
    dbus_message_append_args(name.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &property,
                             DBUS_TYPE_INVALID);
    const auto reply = answer(name);
    DBusMessageIter iter, variant;
    // Properties.Get returns its value wrapped in a variant, so the reader steps into it before
    // taking the string.
    ASSERT_TRUE(dbus_message_iter_init(reply.get(), &iter));
    ASSERT_EQ(dbus_message_iter_get_arg_type(&iter), DBUS_TYPE_VARIANT);
    dbus_message_iter_recurse(&iter, &variant);
    const char* itemName = nullptr;
    dbus_message_iter_get_basic(&variant, &itemName);
    EXPECT_STREQ(itemName, "3");
}
} // namespace
