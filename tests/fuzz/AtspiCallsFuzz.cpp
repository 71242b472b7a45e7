// Calls from any accessibility client, well-meaning, confused or hostile: to the application, to
// each component of a window or one that has gone, to a combo box's items, or to paths that name
// nothing; with any interface and method of AT-SPI or another; with any arguments. Meanwhile the
// window's texts change to anything a string can hold. Every call gets a reply, an answer or an
// error, to that call; and whatever the texts hold goes out as D-Bus allows (libdbus ends the
// program on anything else). JUCE gives a component its accessibility handler only once it is in
// a window on a display: scripts/fuzz.sh runs this target on a private one.
#include "a11y/AtspiCalls.h"
#include "a11y/AtspiWire.h"
#include "tests/fuzz/FuzzSupport.h"

#include <array>
#include <memory>

namespace
{
constexpr auto ownName = ":1.42";

constexpr std::array interfaces{
    "org.a11y.atspi.Accessible",   "org.a11y.atspi.Application",
    "org.a11y.atspi.Component",    "org.a11y.atspi.Action",
    "org.a11y.atspi.Text",         "org.a11y.atspi.Selection",
    "org.a11y.atspi.Value",        "org.freedesktop.DBus.Properties",
    "org.a11y.atspi.EditableText",
};

constexpr std::array members{
    "ClearSelection",
    "Contains",
    "DeselectChild",
    "DeselectSelectedChild",
    "DoAction",
    "Get",
    "GetAccessibleAtPoint",
    "GetActions",
    "GetAll",
    "GetAlpha",
    "GetApplication",
    "GetAttributeRun",
    "GetAttributes",
    "GetCharacterAtOffset",
    "GetChildAtIndex",
    "GetChildren",
    "GetDefaultAttributes",
    "GetDescription",
    "GetExtents",
    "GetIndexInParent",
    "GetInterfaces",
    "GetKeyBinding",
    "GetLayer",
    "GetLocale",
    "GetLocalizedName",
    "GetLocalizedRoleName",
    "GetMDIZOrder",
    "GetNSelections",
    "GetName",
    "GetPosition",
    "GetRelationSet",
    "GetRole",
    "GetRoleName",
    "GetSelectedChild",
    "GetSize",
    "GetState",
    "GetStringAtOffset",
    "GetText",
    "GetTextAfterOffset",
    "GetTextAtOffset",
    "GetTextBeforeOffset",
    "GrabFocus",
    "IsChildSelected",
    "SelectAll",
    "SelectChild",
    "Set",
};

// Takes the input a piece at a time; once it is used up, every piece is zero.
class Input
{
public:
    Input(const uint8_t* d, size_t s) : data(d), size(s) {}

    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint32_t word() { return static_cast<uint32_t>(byte() | byte() << 8 | byte() << 16 | byte() << 24); }
    template <typename T, size_t n> const T& oneOf(const std::array<T, n>& choices)
    {
        return choices[byte() % n];
    }
    juce::String text()
    {
        const auto length = std::min<size_t>(byte() % 48, size - at);
        const auto taken = FuzzSupport::anyText(data + at, length);
        at += length;
        return taken;
    }

private:
    const uint8_t* data;
    size_t size;
    size_t at = 0;
};

// A window with a component of each kind the program's windows show, and one that comes and goes.
struct Window
{
    juce::Component window;
    juce::TextButton button{"Send Data"};
    juce::ToggleButton toggle{"Sustain"};
    juce::ComboBox box;
    juce::Label line{"line", "no controller"};
    juce::TextEditor field;
    double progress = 0.4;
    juce::ProgressBar bar{progress};
    juce::Slider slider;
    std::unique_ptr<juce::Label> passing;
    juce::String passingPath;

    Window()
    {
        button.setTitle("Send Data");
        box.setTitle("Channel");
        box.addItemList({"1", "2", "3"}, 1);
        field.setTitle("file:");
        slider.setRange(0.0, 127.0, 1.0);
        int y = 0;
        for (auto* c :
             std::initializer_list<juce::Component*>{&button, &toggle, &box, &line, &field, &bar, &slider})
        {
            window.addAndMakeVisible(*c);
            c->setBounds(0, y, 160, 24);
            y += 26;
        }
        window.setBounds(0, 0, 200, y + 26);
        window.addToDesktop(0);
        window.setVisible(true);
    }

    std::array<juce::Component*, 8> components()
    {
        return {&window, &button, &toggle, &box, &line, &field, &bar, &slider};
    }

    // Texts as the program's own may hold them: a map's name with a lone surrogate, say.
    void change(Input& input, a11y::AtspiTree& tree)
    {
        switch (input.byte() % 6)
        {
        case 0:
            line.setText(input.text(), juce::dontSendNotification);
            break;
        case 1:
            box.changeItemText(1 + input.byte() % 3, input.text());
            break;
        case 2:
            button.setTitle(input.text());
            break;
        case 3:
            field.setText(input.text(), false);
            break;
        case 4:
            if (passing == nullptr)
            {
                passing = std::make_unique<juce::Label>("passing", input.text());
                window.addAndMakeVisible(*passing);
                passing->setBounds(0, window.getHeight() - 24, 160, 24);
                passingPath = tree.pathOf({a11y::Node::Kind::component, passing.get(), -1});
            }
            else
            {
                passing = nullptr;
            }
            break;
        default:
            box.setSelectedItemIndex(input.byte() % 3, juce::dontSendNotification);
            break;
        }
    }
};

juce::String pathFor(Input& input, Window& window, a11y::AtspiTree& tree)
{
    const auto components = window.components();
    const auto choice = input.byte() % (components.size() + 4);
    if (choice < components.size())
        return tree.pathOf({a11y::Node::Kind::component, components[choice], -1});
    switch (choice - components.size())
    {
    case 0:
        return a11y::AtspiTree::rootPath;
    case 1:
        return tree.pathOf({a11y::Node::Kind::component, &window.box, -1}) + "_" +
               juce::String(static_cast<int>(input.byte()) - 8);
    case 2:
        return window.passingPath.isNotEmpty() ? window.passingPath : a11y::AtspiTree::rootPath;
    default:
        return a11y::AtspiTree::pathPrefix + juce::String("/") + input.text();
    }
}

// Arguments of any type in any number, as a client may send them (the bus lets only valid UTF-8
// through).
void appendArguments(Input& input, DBusMessage& call)
{
    DBusMessageIter iter;
    dbus_message_iter_init_append(&call, &iter);
    for (int count = input.byte() % 6; count > 0 && input.more(); --count)
    {
        switch (input.byte() % 7)
        {
        case 0:
            a11y::AtspiWire::appendInt(iter, static_cast<int>(input.word()));
            break;
        case 1:
            a11y::AtspiWire::appendUint(iter, input.word());
            break;
        case 2:
            a11y::AtspiWire::appendString(iter, input.text());
            break;
        case 3:
            a11y::AtspiWire::appendBool(iter, input.byte() % 2 != 0);
            break;
        case 4:
            a11y::AtspiWire::appendDouble(iter, static_cast<int>(input.word()) / 256.0);
            break;
        case 5:
            a11y::AtspiWire::appendString(iter, input.oneOf(interfaces));
            break;
        default:
        {
            DBusMessageIter variant;
            dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, "d", &variant);
            a11y::AtspiWire::appendDouble(variant, static_cast<int>(input.word()) / 256.0);
            dbus_message_iter_close_container(&iter, &variant);
            break;
        }
        }
    }
}

std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)> callFrom(Input& input, Window& window,
                                                                     a11y::AtspiTree& tree)
{
    std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)> none{nullptr, &dbus_message_unref};
    const auto path = pathFor(input, window, tree);
    const auto interfaceChoice = input.byte() % (interfaces.size() + 2);
    const juce::String interface = interfaceChoice < interfaces.size()
                                       ? juce::String(interfaces[interfaceChoice])
                                   : interfaceChoice == interfaces.size() ? input.text()
                                                                          : juce::String();
    const auto memberChoice = input.byte() % (members.size() + 1);
    const juce::String member =
        memberChoice < members.size() ? juce::String(members[memberChoice]) : input.text();
    // What the bus would not deliver, libdbus does not let a client make.
    if (!dbus_validate_path(path.toRawUTF8(), nullptr) ||
        !dbus_validate_member(member.toRawUTF8(), nullptr) ||
        (interface.isNotEmpty() && !dbus_validate_interface(interface.toRawUTF8(), nullptr)))
        return none;
    std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)> call{
        dbus_message_new_method_call(ownName, path.toRawUTF8(),
                                     interface.isNotEmpty() ? interface.toRawUTF8() : nullptr,
                                     member.toRawUTF8()),
        &dbus_message_unref};
    dbus_message_set_serial(call.get(), 1 + input.byte());
    appendArguments(input, *call);
    return call;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzSupport::initialiseOnDisplay();
    // Made after JUCE starts, so gone before JUCE shuts down.
    static a11y::AtspiTree tree;
    static a11y::AtspiCalls calls(tree, ownName);
    static Window window;

    Input input(data, size);
    while (input.more())
    {
        if (input.byte() % 4 == 0)
            window.change(input, tree);
        const auto call = callFrom(input, window, tree);
        if (call == nullptr)
            continue;
        const std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)> reply{calls.answer(*call),
                                                                                &dbus_message_unref};
        if (reply == nullptr)
            FuzzSupport::fail("a call got no reply");
        const auto type = dbus_message_get_type(reply.get());
        if (type != DBUS_MESSAGE_TYPE_METHOD_RETURN && type != DBUS_MESSAGE_TYPE_ERROR)
            FuzzSupport::fail("a call's reply is neither an answer nor an error");
        if (dbus_message_get_reply_serial(reply.get()) != dbus_message_get_serial(call.get()))
            FuzzSupport::fail("a reply names another call");
    }
    // What the calls set going (a press, a list opened) runs as it would in the program's loop; after
    // every 16th input, as the loop sleeps a millisecond once nothing is left.
    static int sinceDispatch = 0;
    if (++sinceDispatch == 16)
    {
        sinceDispatch = 0;
        juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
    }
    tree.forgetGone();
    return 0;
}
