/*
 * Answers AT-SPI method calls addressed to objects of an AtspiTree. answer looks the node up by
 * object path and sends org.freedesktop.DBus.Properties calls to propertyCall. It rejects
 * interfaces the node does not list and hands the rest to one handler per interface, which reads
 * its arguments with readArguments and builds its reply through replyWith. Properties are kept as
 * name, signature and writer triples built by properties, so Get and GetAll write the same values.
 * State kept between calls is the own bus name, the desktop reference set after embedding, and the
 * application id that Properties.Set may change.
 */
#include "a11y/AtspiCalls.h"

#include "a11y/AtspiDescription.h"
#include "a11y/AtspiWire.h"

namespace a11y
{
namespace
{
namespace D = AtspiDescription;
using namespace AtspiWire;

constexpr auto accessibleInterface = "org.a11y.atspi.Accessible";
constexpr auto applicationInterface = "org.a11y.atspi.Application";
constexpr auto componentInterface = "org.a11y.atspi.Component";
constexpr auto actionInterface = "org.a11y.atspi.Action";
constexpr auto textInterface = "org.a11y.atspi.Text";
constexpr auto valueInterface = "org.a11y.atspi.Value";
constexpr auto selectionInterface = "org.a11y.atspi.Selection";
constexpr auto propertiesInterface = "org.freedesktop.DBus.Properties";

// AT-SPI's coordinate types and the layer of ordinary widgets.
constexpr uint32_t screenCoordinates = 0, windowCoordinates = 1;
constexpr uint32_t widgetLayer = 3, windowLayer = 7;

DBusMessage* error(DBusMessage& call, const char* name, const juce::String& message)
{
    return dbus_message_new_error(&call, name, message.toRawUTF8());
}

DBusMessage* unknownMethod(DBusMessage& call)
{
    return error(call, DBUS_ERROR_UNKNOWN_METHOD,
                 juce::String("No method ") + dbus_message_get_member(&call) + " here");
}

// Copies the libdbus error text into the reply and frees the error, so a later readArguments can
// initialise it afresh.
DBusMessage* invalidArguments(DBusMessage& call, DBusError& problem)
{
    auto* reply = error(call, DBUS_ERROR_INVALID_ARGS, problem.message != nullptr ? problem.message : "");
    dbus_error_free(&problem);
    return reply;
}

// The error is initialised on every read, so one DBusError per handler serves whichever branch
// reads.
template <typename... Args> bool readArguments(DBusMessage& call, DBusError& problem, Args... args)
{
    dbus_error_init(&problem);
    return dbus_message_get_args(&call, &problem, args..., DBUS_TYPE_INVALID) != FALSE;
}

// Makes an empty method return and lets write append its values in order, so each lambda decides
// the reply's signature.
DBusMessage* replyWith(DBusMessage& call, const std::function<void(DBusMessageIter&)>& write)
{
    auto* reply = dbus_message_new_method_return(&call);
    DBusMessageIter iter;
    dbus_message_iter_init_append(reply, &iter);
    write(iter);
    return reply;
}

// A piece of text between two character offsets, as AT-SPI counts them (end -1: to the end).
juce::String slice(const juce::String& text, int start, int end)
{
    // Example: for "hello", start 1 and end -1 give "ello"; start 7 and end 3 give an empty
    // string, since start is clamped to at most end.
    const int length = text.length();
    if (end < 0 || end > length)
        end = length;
    start = juce::jlimit(0, end, start);
    return text.substring(start, end);
}
} // namespace

// The tree is held by reference, so it must outlive these calls; the bridge makes calls after the
// tree and drops it first.
AtspiCalls::AtspiCalls(AtspiTree& treeToServe, juce::String ownBusName)
    : tree(treeToServe), ownName(std::move(ownBusName))
{
}

void AtspiCalls::setDesktop(const juce::String& busName, const juce::String& path)
{
    desktopName = busName;
    desktopPath = path;
}

// References pair this connection's unique name with the node's path in the tree.
void AtspiCalls::appendReference(DBusMessageIter& iter, const Node& node)
{
    AtspiWire::appendReference(iter, ownName.toRawUTF8(), tree.pathOf(node));
}

DBusMessage* AtspiCalls::answer(DBusMessage& call)
{
    const auto node = tree.find(dbus_message_get_path(&call));
    if (!node)
        return error(call, DBUS_ERROR_UNKNOWN_OBJECT,
                     juce::String("No object at ") + dbus_message_get_path(&call) + "; it may have closed");

    const juce::String interface = dbus_message_get_interface(&call);
    const juce::String method = dbus_message_get_member(&call);
    // Properties calls are checked against the interface named in their arguments, inside
    // propertyCall, not here.
    if (interface == propertiesInterface)
        return propertyCall(call, *node, method);
    // A call with no interface skips this check and, matching none of the names below, ends as an
    // unknown method.
    if (interface.isNotEmpty() && !D::interfaces(*node).contains(interface))
        return error(call, DBUS_ERROR_UNKNOWN_INTERFACE, "This object has no interface " + interface);
    if (interface == accessibleInterface)
        return accessible(call, *node, method);
    if (interface == applicationInterface)
        return application(call, method);
    if (interface == componentInterface)
        return component(call, *node, method);
    if (interface == actionInterface)
        return action(call, *node, method);
    if (interface == textInterface)
        return text(call, *node, method);
    // Value has no method branch here, so its method calls fall through to unknownMethod; it is
    // served through properties.
    if (interface == selectionInterface)
        return selection(call, *node, method);
    return unknownMethod(call);
}

DBusMessage* AtspiCalls::accessible(DBusMessage& call, const Node& node, const juce::String& method)
{
    DBusError problem;
    if (method == "GetChildAtIndex")
    {
        dbus_int32_t index = 0;
        if (!readArguments(call, problem, DBUS_TYPE_INT32, &index))
            return invalidArguments(call, problem);
        const auto children = tree.children(node);
        // An index outside the children is answered with a reference to the null path, not an
        // error.
        if (index < 0 || index >= static_cast<int>(children.size()))
            return replyWith(
                call, [this](auto& iter)
                { AtspiWire::appendReference(iter, ownName.toRawUTF8(), "/org/a11y/atspi/null"); });
        return replyWith(call,
                         [&](auto& iter) { appendReference(iter, children[static_cast<size_t>(index)]); });
    }
    if (method == "GetChildren")
        return replyWith(call,
                         [&](auto& iter)
                         {
                             DBusMessageIter array;
                             dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "(so)", &array);
                             for (const auto& child : tree.children(node))
                                 appendReference(array, child);
                             dbus_message_iter_close_container(&iter, &array);
                         });
    if (method == "GetIndexInParent")
        return replyWith(call, [&](auto& iter) { appendInt(iter, tree.indexInParent(node)); });
    // No relations are kept, so the relation set is an empty array of (ua(so)).
    if (method == "GetRelationSet")
        return replyWith(call, [](auto& iter) { appendEmptyMap(iter, "(ua(so))"); });
    if (method == "GetRole")
        return replyWith(call, [&](auto& iter) { appendUint(iter, D::role(node)); });
    // The same name answers both, with no translation.
    if (method == "GetRoleName" || method == "GetLocalizedRoleName")
        return replyWith(call, [&](auto& iter) { appendString(iter, D::roleName(node)); });
    if (method == "GetState")
        return replyWith(call,
                         [&](auto& iter)
                         {
                             DBusMessageIter array;
                             dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "u", &array);
                             for (auto word : D::states(node))
                                 appendUint(array, word);
                             dbus_message_iter_close_container(&iter, &array);
                         });
    if (method == "GetAttributes")
        return replyWith(call,
                         [&](auto& iter)
                         {
                             juce::StringPairArray attributes;
                             attributes.set("toolkit", "JUCE");
                             // The component ID is sent only when set, so an empty id attribute
                             // never appears.
                             if (node.component != nullptr && node.component->getComponentID().isNotEmpty())
                                 attributes.set("id", node.component->getComponentID());
                             appendStringMap(iter, attributes);
                         });
    if (method == "GetApplication")
        return replyWith(call, [&](auto& iter) { appendReference(iter, Node{}); });
    if (method == "GetInterfaces")
        return replyWith(call,
                         [&](auto& iter)
                         {
                             DBusMessageIter array;
                             dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "s", &array);
                             for (const auto& name : D::interfaces(node))
                                 appendString(array, name);
                             dbus_message_iter_close_container(&iter, &array);
                         });
    return unknownMethod(call);
}

DBusMessage* AtspiCalls::application(DBusMessage& call, const juce::String& method)
{
    DBusError problem;
    // The category is read only to validate the call; every category gets "C".
    if (method == "GetLocale")
    {
        dbus_uint32_t category = 0;
        if (!readArguments(call, problem, DBUS_TYPE_UINT32, &category))
            return invalidArguments(call, problem);
        return replyWith(call, [](auto& iter) { appendString(iter, "C"); });
    }
    return unknownMethod(call);
}

juce::Rectangle<int> AtspiCalls::extents(const Node& node, uint32_t coordinateType) const
{
    // Items and nodes without a component get an empty rectangle, so they never contain a point.
    if (node.component == nullptr || node.kind == Node::Kind::item)
        return {};
    auto area = node.component->getScreenBounds();
    // Coordinate type 1 is relative to the top-level window: a component at screen (300, 200) in a
    // window at (100, 50) gives (200, 150). Any larger type is taken relative to the parent
    // component.
    if (coordinateType == windowCoordinates)
        if (auto* top = node.component->getTopLevelComponent())
            area -= top->getScreenPosition();
    if (coordinateType > windowCoordinates)
        if (auto* parent = node.component->getParentComponent())
            area -= parent->getScreenPosition();
    return area;
}

DBusMessage* AtspiCalls::component(DBusMessage& call, const Node& node, const juce::String& method)
{
    DBusError problem;
    dbus_uint32_t coordinates = screenCoordinates;
    // Both read one coordinate type; GetPosition sends the corner as two ints, GetExtents the
    // whole box as a struct of four.
    if (method == "GetExtents" || method == "GetPosition")
    {
        if (!readArguments(call, problem, DBUS_TYPE_UINT32, &coordinates))
            return invalidArguments(call, problem);
        const auto area = extents(node, coordinates);
        if (method == "GetPosition")
            return replyWith(call,
                             [&](auto& iter)
                             {
                                 appendInt(iter, area.getX());
                                 appendInt(iter, area.getY());
                             });
        return replyWith(call,
                         [&](auto& iter)
                         {
                             DBusMessageIter box;
                             dbus_message_iter_open_container(&iter, DBUS_TYPE_STRUCT, nullptr, &box);
                             for (int v : {area.getX(), area.getY(), area.getWidth(), area.getHeight()})
                                 appendInt(box, v);
                             dbus_message_iter_close_container(&iter, &box);
                         });
    }
    if (method == "GetSize")
    {
        // Size does not depend on the coordinate type, so screen extents serve.
        const auto area = extents(node, screenCoordinates);
        return replyWith(call,
                         [&](auto& iter)
                         {
                             appendInt(iter, area.getWidth());
                             appendInt(iter, area.getHeight());
                         });
    }
    if (method == "Contains" || method == "GetAccessibleAtPoint")
    {
        dbus_int32_t x = 0, y = 0;
        // Both methods take x, y and a coordinate type, and the point is compared in that same
        // system.
        if (!readArguments(call, problem, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y, DBUS_TYPE_UINT32,
                           &coordinates))
            return invalidArguments(call, problem);
        const juce::Point<int> point(x, y);
        if (method == "Contains")
            return replyWith(call, [&](auto& iter)
                             { appendBool(iter, extents(node, coordinates).contains(point)); });
        // Only direct children are tried, in the tree's order; the first whose extents contain the
        // point wins, and a miss returns the null path reference.
        for (const auto& child : tree.children(node))
            if (extents(child, coordinates).contains(point))
                return replyWith(call, [&](auto& iter) { appendReference(iter, child); });
        return replyWith(call, [this](auto& iter)
                         { AtspiWire::appendReference(iter, ownName.toRawUTF8(), "/org/a11y/atspi/null"); });
    }
    // Windows report the window layer and everything else the widget layer.
    if (method == "GetLayer")
        return replyWith(call, [&](auto& iter)
                         { appendUint(iter, D::isWindow(node) ? windowLayer : widgetLayer); });
    if (method == "GetMDIZOrder")
        return replyWith(call,
                         [](auto& iter)
                         {
                             // No MDI ordering is kept; every object reports order 0.
                             const dbus_int16_t order = 0;
                             dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT16, &order);
                         });
    if (method == "GetAlpha")
        return replyWith(call, [](auto& iter) { appendDouble(iter, 1.0); });
    if (method == "GrabFocus")
    {
        // The reply reports whether focus was actually taken, which is false when the node has no
        // handler.
        auto* handler = node.handler();
        if (handler != nullptr)
            handler->grabFocus();
        return replyWith(call, [&](auto& iter)
                         { appendBool(iter, handler != nullptr && handler->hasFocus(false)); });
    }
    return unknownMethod(call);
}

DBusMessage* AtspiCalls::action(DBusMessage& call, const Node& node, const juce::String& method)
{
    DBusError problem;
    // Names are built once per call and serve GetActions, the known check and GetName alike.
    const auto names = D::actionNames(node);
    if (method == "GetActions")
        return replyWith(call,
                         [&](auto& iter)
                         {
                             DBusMessageIter array;
                             dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "(sss)", &array);
                             for (const auto& name : names)
                             {
                                 DBusMessageIter entry;
                                 dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &entry);
                                 // Each entry is (name, localized name, key binding): the same
                                 // name fills both name fields and the key binding is empty.
                                 appendString(entry, name);
                                 appendString(entry, name);
                                 appendString(entry, {});
                                 dbus_message_iter_close_container(&array, &entry);
                             }
                             dbus_message_iter_close_container(&iter, &array);
                         });

    // Every method after GetActions must carry one int32 index, so an unknown method without one
    // gets an invalid-arguments error instead of an unknown-method error.
    dbus_int32_t index = 0;
    if (!readArguments(call, problem, DBUS_TYPE_INT32, &index))
        return invalidArguments(call, problem);
    // known guards only the name lookup; DoAction passes the index to D::doAction as it came.
    const bool known = index >= 0 && index < static_cast<int>(names.size());
    if (method == "DoAction")
        return replyWith(call, [&](auto& iter) { appendBool(iter, D::doAction(node, index)); });
    if (method == "GetName" || method == "GetLocalizedName")
        return replyWith(call, [&](auto& iter)
                         { appendString(iter, known ? names[static_cast<size_t>(index)] : juce::String()); });
    if (method == "GetDescription" || method == "GetKeyBinding")
        return replyWith(call, [](auto& iter) { appendString(iter, {}); });
    return unknownMethod(call);
}

DBusMessage* AtspiCalls::text(DBusMessage& call, const Node& node, const juce::String& method)
{
    DBusError problem;
    // A node with no text is served as an empty string.
    const auto shown = D::text(node).value_or(juce::String());
    if (method == "GetText")
    {
        dbus_int32_t start = 0, end = -1;
        if (!readArguments(call, problem, DBUS_TYPE_INT32, &start, DBUS_TYPE_INT32, &end))
            return invalidArguments(call, problem);
        return replyWith(call, [&](auto& iter) { appendString(iter, slice(shown, start, end)); });
    }
    if (method == "GetTextAtOffset" || method == "GetTextBeforeOffset" || method == "GetTextAfterOffset" ||
        method == "GetStringAtOffset")
    {
        // Every text here is a single line: any unit at an offset inside it is the whole line.
        dbus_int32_t offset = 0;
        dbus_uint32_t unit = 0;
        if (!readArguments(call, problem, DBUS_TYPE_INT32, &offset, DBUS_TYPE_UINT32, &unit))
            return invalidArguments(call, problem);
        // Only the AtOffset forms answer, and only for offsets from 0 to the length inclusive: for
        // "Gain" and offset 2 the reply is ("Gain", 0, 4). Before and After forms get ("", 0, 0).
        // The unit is read but not used.
        const bool inside = method.contains("AtOffset") && offset >= 0 && offset <= shown.length();
        return replyWith(call,
                         [&](auto& iter)
                         {
                             appendString(iter, inside ? shown : juce::String());
                             appendInt(iter, 0);
                             appendInt(iter, inside ? shown.length() : 0);
                         });
    }
    if (method == "GetCharacterAtOffset")
    {
        dbus_int32_t offset = 0;
        if (!readArguments(call, problem, DBUS_TYPE_INT32, &offset))
            return invalidArguments(call, problem);
        // Unlike the AtOffset forms, an offset equal to the length is outside here and gives 0.
        const int character = offset >= 0 && offset < shown.length() ? static_cast<int>(shown[offset]) : 0;
        return replyWith(call, [&](auto& iter) { appendInt(iter, character); });
    }
    // No text selection is reported, and the caret offset in properties is likewise always 0.
    if (method == "GetNSelections")
        return replyWith(call, [](auto& iter) { appendInt(iter, 0); });
    if (method == "GetDefaultAttributes")
        return replyWith(call, [](auto& iter) { appendEmptyMap(iter, "{ss}"); });
    // One attribute run with no attributes covers the whole text, from 0 to its length.
    if (method == "GetAttributes" || method == "GetAttributeRun")
        return replyWith(call,
                         [&](auto& iter)
                         {
                             appendEmptyMap(iter, "{ss}");
                             appendInt(iter, 0);
                             appendInt(iter, shown.length());
                         });
    return unknownMethod(call);
}

DBusMessage* AtspiCalls::selection(DBusMessage& call, const Node& node, const juce::String& method)
{
    DBusError problem;
    // Selection is answered for combo boxes, whose children are the box's entries by index.
    auto* box = node.comboBox();
    // These two take no arguments and always report failure.
    if (method == "SelectAll" || method == "ClearSelection")
        return replyWith(call, [](auto& iter) { appendBool(iter, false); });

    dbus_int32_t index = 0;
    if (!readArguments(call, problem, DBUS_TYPE_INT32, &index))
        return invalidArguments(call, problem);
    // Index bounds come from the box's item count: with 3 items, indices 0 to 2 are known.
    const bool known = index >= 0 && index < box->getNumItems();
    if (method == "GetSelectedChild")
    {
        // At most one entry is selected, so only selected-child index 0 exists, and only while the
        // box has a selection.
        if (index != 0 || box->getSelectedItemIndex() < 0)
            return error(call, DBUS_ERROR_INVALID_ARGS, "No selected child " + juce::String(index));
        return replyWith(call,
                         [&](auto& iter) {
                             // The reference is to an item node built from the box and its
                             // selected index.
                             appendReference(iter, {Node::Kind::item, box, box->getSelectedItemIndex()});
                         });
    }
    if (method == "SelectChild")
    {
        // The box's change notification is sent asynchronously.
        if (known)
            box->setSelectedItemIndex(index, juce::sendNotificationAsync);
        return replyWith(call, [&](auto& iter) { appendBool(iter, known); });
    }
    if (method == "IsChildSelected")
        return replyWith(call, [&](auto& iter)
                         { appendBool(iter, known && box->getSelectedItemIndex() == index); });
    // Deselection is not offered: both report false.
    if (method == "DeselectSelectedChild" || method == "DeselectChild")
        return replyWith(call, [](auto& iter) { appendBool(iter, false); });
    return unknownMethod(call);
}

// Writers capture the node by value and query it when the reply is written. An interface with no
// branch here yields no properties, so Get fails and GetAll gives an empty map.
std::vector<AtspiCalls::Property> AtspiCalls::properties(const Node& node, const juce::String& interface)
{
    std::vector<Property> found;
    const auto add = [&found](const char* name, const char* signature,
                              std::function<void(DBusMessageIter&)> write) {
        found.push_back({name, signature, std::move(write)});
    };

    if (interface == accessibleInterface)
    {
        add("Name", "s", [node](auto& iter) { appendString(iter, D::name(node)); });
        add("Description", "s", [node](auto& iter) { appendString(iter, D::description(node)); });
        add("HelpText", "s", [node](auto& iter) { appendString(iter, D::helpText(node)); });
        add("Locale", "s", [](auto& iter) { appendString(iter, "C"); });
        add("AccessibleId", "s",
            [node](auto& iter) {
                appendString(iter,
                             node.component != nullptr ? node.component->getComponentID() : juce::String());
            });
        add("ChildCount", "i",
            [this, node](auto& iter) { appendInt(iter, static_cast<int>(tree.children(node).size())); });
        // The application node's parent is the desktop named by setDesktop; every other node's
        // parent comes from the tree.
        add("Parent", "(so)",
            [this, node](auto& iter)
            {
                if (node.kind == Node::Kind::application)
                    AtspiWire::appendReference(iter, desktopName.toRawUTF8(), desktopPath);
                else
                    appendReference(iter, tree.parent(node));
            });
    }
    else if (interface == applicationInterface)
    {
        add("ToolkitName", "s", [](auto& iter) { appendString(iter, "JUCE"); });
        add("Version", "s", [](auto& iter) { appendString(iter, juce::SystemStats::getJUCEVersion()); });
        add("AtspiVersion", "s", [](auto& iter) { appendString(iter, "2.1"); });
        // Reports the id last stored through Properties.Set on Application.Id.
        add("Id", "i", [this](auto& iter) { appendInt(iter, applicationId); });
    }
    else if (interface == actionInterface)
    {
        add("NActions", "i",
            [node](auto& iter) { appendInt(iter, static_cast<int>(D::actionNames(node).size())); });
    }
    else if (interface == textInterface)
    {
        add("CharacterCount", "i",
            [node](auto& iter) { appendInt(iter, D::text(node).value_or("").length()); });
        add("CaretOffset", "i", [](auto& iter) { appendInt(iter, 0); });
    }
    else if (interface == valueInterface)
    {
        auto* value = D::rangedValue(node);
        // The range is copied now, while the current value and its text are read when the reply is
        // written.
        const auto range = value->getRange();
        add("MinimumValue", "d", [range](auto& iter) { appendDouble(iter, range.getMinimumValue()); });
        add("MaximumValue", "d", [range](auto& iter) { appendDouble(iter, range.getMaximumValue()); });
        add("MinimumIncrement", "d", [range](auto& iter) { appendDouble(iter, range.getInterval()); });
        add("CurrentValue", "d", [value](auto& iter) { appendDouble(iter, value->getCurrentValue()); });
        add("Text", "s", [value](auto& iter) { appendString(iter, value->getCurrentValueAsString()); });
    }
    else if (interface == selectionInterface)
    {
        // One selected child while the box has a selection, none otherwise.
        add("NSelectedChildren", "i",
            [node](auto& iter) { appendInt(iter, node.comboBox()->getSelectedItemIndex() >= 0 ? 1 : 0); });
    }
    return found;
}

// Arguments are read with an iterator rather than readArguments because Get, GetAll and Set take
// different counts and Set ends with a variant.
DBusMessage* AtspiCalls::propertyCall(DBusMessage& call, const Node& node, const juce::String& method)
{
    DBusMessageIter args;
    // Reads one string argument and advances; false when the next argument is not a string.
    const auto nextString = [&args](juce::String& out)
    {
        if (dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_STRING)
            return false;
        const char* value = nullptr;
        dbus_message_iter_get_basic(&args, &value);
        out = juce::String::fromUTF8(value);
        dbus_message_iter_next(&args);
        return true;
    };

    juce::String interface, name;
    // GetAll needs only the interface; Get and Set also need the property name.
    if (!dbus_message_iter_init(&call, &args) || !nextString(interface) ||
        (method != "GetAll" && !nextString(name)))
        return error(call, DBUS_ERROR_INVALID_ARGS,
                     "Properties." + method + " takes an interface and a name");
    // Checked here because answer lets every Properties call through regardless of the node's
    // interfaces.
    if (!D::interfaces(node).contains(interface))
        return error(call, DBUS_ERROR_UNKNOWN_INTERFACE, "This object has no interface " + interface);

    if (method == "Set")
    {
        // Set's third argument is a variant; its contents are passed on so setProperty can check
        // their type.
        if (dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT)
            return error(call, DBUS_ERROR_INVALID_ARGS, "Properties.Set takes a variant");
        DBusMessageIter value;
        dbus_message_iter_recurse(&args, &value);
        return setProperty(call, node, interface, name, value);
    }

    // Built once and shared by Get and GetAll; Set never gets here.
    const auto all = properties(node, interface);
    if (method == "Get")
    {
        // Names are matched exactly, and the variant takes the property's own signature.
        for (const auto& property : all)
            if (name == property.name)
                return replyWith(call,
                                 [&](auto& iter)
                                 {
                                     DBusMessageIter variant;
                                     dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT,
                                                                      property.signature, &variant);
                                     property.write(variant);
                                     dbus_message_iter_close_container(&iter, &variant);
                                 });
        return error(call, DBUS_ERROR_UNKNOWN_PROPERTY, "No property " + name + " in " + interface);
    }
    if (method == "GetAll")
        return replyWith(
            call,
            [&](auto& iter)
            {
                DBusMessageIter map;
                // GetAll answers a{sv}: one dict entry per property, each value wrapped in its
                // variant.
                dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "{sv}", &map);
                for (const auto& property : all)
                {
                    DBusMessageIter entry, variant;
                    dbus_message_iter_open_container(&map, DBUS_TYPE_DICT_ENTRY, nullptr, &entry);
                    appendString(entry, property.name);
                    dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, property.signature, &variant);
                    property.write(variant);
                    dbus_message_iter_close_container(&entry, &variant);
                    dbus_message_iter_close_container(&map, &entry);
                }
                dbus_message_iter_close_container(&iter, &map);
            });
    return unknownMethod(call);
}

// Only two properties can be written, each only with its exact D-Bus type: Application.Id as int32
// and Value.CurrentValue as double. Any other name or type gets a read-only error.
DBusMessage* AtspiCalls::setProperty(DBusMessage& call, const Node& node, const juce::String& interface,
                                     const juce::String& name, DBusMessageIter& value)
{
    const auto type = dbus_message_iter_get_arg_type(&value);
    if (interface == applicationInterface && name == "Id" && type == DBUS_TYPE_INT32)
    {
        dbus_int32_t id = 0;
        dbus_message_iter_get_basic(&value, &id);
        applicationId = id;
        return dbus_message_new_method_return(&call);
    }
    if (interface == valueInterface && name == "CurrentValue" && type == DBUS_TYPE_DOUBLE)
    {
        auto* ranged = D::rangedValue(node);
        // A read-only value refuses with an error and is left untouched.
        if (ranged->isReadOnly())
            return error(call, DBUS_ERROR_PROPERTY_READ_ONLY, "This value cannot be changed");
        double number = 0;
        dbus_message_iter_get_basic(&value, &number);
        ranged->setValue(number);
        return dbus_message_new_method_return(&call);
    }
    return error(call, DBUS_ERROR_PROPERTY_READ_ONLY,
                 "No writable property " + name + " of that type in " + interface);
}
} // namespace a11y
