/*
 * Reports changes to the accessibility bus as AT-SPI signals. Focus changes arrive from JUCE's
 * focus listener. Everything else is found by compare(), which the timer runs every
 * compareIntervalMs: it first diffs the list of desktop windows and the active one, then snapshots
 * each object tree.named() lists with look() and diffs that against the previous snapshot. An
 * object's first snapshot is only stored, so its events start with its second look. Every event
 * goes through emit(), which builds one signal body and sends it at once.
 */
#include "a11y/AtspiEvents.h"

#include "a11y/AtspiDescription.h"
#include "a11y/AtspiWire.h"

namespace a11y
{
namespace
{
namespace D = AtspiDescription;

// These are the D-Bus interfaces the signals are sent on; the member names (Create, Destroy,
// Focus, StateChanged and so on) are paired with them in the calls below.
constexpr auto objectEvents = "org.a11y.atspi.Event.Object";
constexpr auto windowEvents = "org.a11y.atspi.Event.Window";
constexpr auto focusEvents = "org.a11y.atspi.Event.Focus";

// How often the objects a client has seen are compared while a client listens.
constexpr int compareIntervalMs = 250;

// The state bits (AtspiStateType) whose changes are reported, by their event names.
struct StateName
{
    uint32_t bit;
    const char* name;
};
// Only these state bits produce StateChanged events from compareObject. Focused and active are
// reported separately, on focus and window changes.
constexpr StateName reportedStates[] = {{4, "checked"},   {8, "enabled"},    {10, "expanded"},
                                        {23, "selected"}, {24, "sensitive"}, {25, "showing"},
                                        {30, "visible"}};

// Reads a bit with the same layout states() writes: showing (25) is bit 25 of word 0, and a bit
// numbered 41 would be bit 9 of word 1.
bool hasState(const std::array<uint32_t, 2>& bits, uint32_t bit)
{
    return (bits[bit / 32] & (1u << (bit % 32))) != 0;
}

juce::Component* accessibleFocus(juce::Component* focused)
{
    // Walks up from the focused component to the nearest one whose handler is not ignored, so
    // focus inside an ignored wrapper is reported on the ancestor a client can see. If none is
    // found, the result is null.
    for (auto* c = focused; c != nullptr; c = c->getParentComponent())
        if (auto* handler = c->getAccessibilityHandler(); handler != nullptr && !handler->isIgnored())
            return c;
    return nullptr;
}
} // namespace

AtspiEvents::AtspiEvents(DBusConnection& connectionToUse, AtspiTree& treeToWatch, juce::String ownBusName)
    : connection(connectionToUse), tree(treeToWatch), ownName(std::move(ownBusName))
{
    // Records the windows already open at construction, so compareWindows reports only windows
    // that open or close afterwards.
    for (auto* window : AtspiTree::windows())
        windowsBefore.push_back({window, tree.pathOf({Node::Kind::component, window, -1})});
    juce::Desktop::getInstance().addFocusChangeListener(this);
    startTimer(compareIntervalMs);
}

AtspiEvents::~AtspiEvents()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
}

void AtspiEvents::timerCallback()
{
    compare();
}

void AtspiEvents::globalFocusChanged(juce::Component* focused)
{
    // Bringing the snapshots up to date first sends any changes that came with the focus move
    // ahead of the focus events.
    compare();
    auto* now = accessibleFocus(focused);
    if (now == focusBefore.getComponent())
        return;
    // The old focus gets "focused" off before the new one gets Focus and "focused" on. focusBefore
    // is a SafePointer, so a previously focused component that has since been deleted is skipped.
    if (focusBefore != nullptr)
        emitState({Node::Kind::component, focusBefore.getComponent(), -1}, "focused", false);
    focusBefore = now;
    if (now == nullptr)
        return;
    const Node node{Node::Kind::component, now, -1};
    emit(tree.pathOf(node), focusEvents, "Focus", {}, 0, 0);
    emitState(node, "focused", true);
}

void AtspiEvents::compare()
{
    compareWindows();
    // Numbers whose component is gone are dropped before the snapshots are taken. The loop at the
    // end then discards snapshots of numbers that tree.named() no longer lists.
    tree.forgetGone();
    for (const auto& [number, component] : tree.named())
    {
        const Node node{Node::Kind::component, component.getComponent(), -1};
        auto it = seen.find(number);
        // A new number is only recorded; nothing is emitted for it until its next comparison.
        if (it == seen.end())
            seen.emplace(number, look(tree, node));
        else
            compareObject(node, it->second);
    }
    for (auto it = seen.begin(); it != seen.end();)
        it = tree.named().count(it->first) == 0 ? seen.erase(it) : std::next(it);
}

void AtspiEvents::compareWindows()
{
    const auto now = AtspiTree::windows();
    // A window counts as closed when its SafePointer went null or it is missing from the current
    // list. It gets Destroy and is removed from the root's children at index 0.
    for (const auto& before : windowsBefore)
        if (before.component == nullptr || std::find(now.begin(), now.end(), before.component) == now.end())
        {
            // A window that no longer exists keeps the path it had; a client that looks it up
            // gets an error.
            emit(before.path, windowEvents, "Destroy", {}, 0, 0);
            emit(AtspiTree::rootPath, objectEvents, "ChildrenChanged", "remove", 0, 0,
                 [&](auto& iter) { AtspiWire::appendReference(iter, ownName.toRawUTF8(), before.path); });
        }
    std::vector<Window> windowsNow;
    for (auto* window : now)
    {
        const auto path = tree.pathOf({Node::Kind::component, window, -1});
        // A new window gets Create and an add on the root, whose index is its place in the current
        // list: with A and B kept and C new, C is added at index 2.
        if (std::none_of(windowsBefore.begin(), windowsBefore.end(),
                         [window](const Window& w) { return w.component == window; }))
        {
            emit(path, windowEvents, "Create", {}, 0, 0);
            emit(AtspiTree::rootPath, objectEvents, "ChildrenChanged", "add",
                 static_cast<int>(windowsNow.size()), 0,
                 [&](auto& iter) { AtspiWire::appendReference(iter, ownName.toRawUTF8(), path); });
        }
        windowsNow.push_back({window, path});
    }
    windowsBefore = std::move(windowsNow);

    juce::Component* active = nullptr;
    // The last window whose peer has focus is taken as active. A change sends Deactivate and
    // "active" off for the old window before Activate and "active" on for the new one.
    for (auto* window : now)
        if (auto* peer = window->getPeer(); peer != nullptr && peer->isFocused())
            active = window;
    if (active == activeBefore.getComponent())
        return;
    if (activeBefore != nullptr)
    {
        const Node node{Node::Kind::component, activeBefore.getComponent(), -1};
        emit(tree.pathOf(node), windowEvents, "Deactivate", {}, 0, 0);
        emitState(node, "active", false);
    }
    activeBefore = active;
    if (active != nullptr)
    {
        const Node node{Node::Kind::component, active, -1};
        emit(tree.pathOf(node), windowEvents, "Activate", {}, 0, 0);
        emitState(node, "active", true);
    }
}

AtspiEvents::Seen AtspiEvents::look(const AtspiTree& tree, const Node& node)
{
    Seen now;
    now.name = D::name(node);
    now.description = D::description(node);
    now.text = D::text(node).value_or(juce::String());
    if (auto* value = D::rangedValue(node))
        now.value = juce::String(value->getCurrentValue());
    now.childCount = static_cast<int>(tree.children(node).size());
    now.states = D::states(node);
    return now;
}

void AtspiEvents::compareObject(const Node& node, Seen& before)
{
    const auto now = look(tree, node);
    const auto path = tree.pathOf(node);
    const auto sendString = [](const juce::String& s)
    { return [s](auto& iter) { AtspiWire::appendString(iter, s); }; };

    // Each difference yields its own signal. The snapshot is replaced only at the end, so each
    // change is reported once.
    if (now.name != before.name)
        emit(path, objectEvents, "PropertyChange", "accessible-name", 0, 0, sendString(now.name));
    if (now.description != before.description)
        emit(path, objectEvents, "PropertyChange", "accessible-description", 0, 0,
             sendString(now.description));
    if (now.value != before.value)
        emit(path, objectEvents, "PropertyChange", "accessible-value", 0, 0,
             [&node](auto& iter) { AtspiWire::appendDouble(iter, D::rangedValue(node)->getCurrentValue()); });
    if (now.text != before.text)
    {
        // A text change is sent as deleting the whole old text at 0, then inserting the whole new
        // text at 0: "ab" to "abc" gives delete 0,2 then insert 0,3.
        emit(path, objectEvents, "TextChanged", "delete", 0, before.text.length(), sendString(before.text));
        emit(path, objectEvents, "TextChanged", "insert", 0, now.text.length(), sendString(now.text));
    }
    if (now.childCount != before.childCount)
    {
        // Only the count is compared. Going from 3 children to 4 gives one add at index 3 naming
        // the last child; going from 4 to 3 gives one remove at index 3 with the null path.
        const auto children = tree.children(node);
        const bool added = now.childCount > before.childCount;
        const int index = added ? now.childCount - 1 : before.childCount - 1;
        const auto childPath = added ? tree.pathOf(children.back()) : juce::String("/org/a11y/atspi/null");
        emit(path, objectEvents, "ChildrenChanged", added ? "add" : "remove", index, 0,
             [&](auto& iter) { AtspiWire::appendReference(iter, ownName.toRawUTF8(), childPath); });
    }
    for (const auto& state : reportedStates)
        if (hasState(now.states, state.bit) != hasState(before.states, state.bit))
            emitState(node, state.name, hasState(now.states, state.bit));
    before = now;
}

void AtspiEvents::emitState(const Node& node, const char* state, bool on)
{
    // detail1 carries the new state: 1 for on, 0 for off.
    emit(tree.pathOf(node), objectEvents, "StateChanged", state, on ? 1 : 0, 0);
}

void AtspiEvents::emit(const juce::String& path, const char* interface, const char* member,
                       const juce::String& detail, int detail1, int detail2,
                       const std::function<void(DBusMessageIter&)>& anyData)
{
    // The body holds, in order: the detail string, detail1, detail2, a variant with the extra
    // data, and an empty a{sv} map.
    auto* signal = dbus_message_new_signal(path.toRawUTF8(), interface, member);
    DBusMessageIter iter, variant;
    dbus_message_iter_init_append(signal, &iter);
    AtspiWire::appendString(iter, detail);
    AtspiWire::appendInt(iter, detail1);
    AtspiWire::appendInt(iter, detail2);
    // anyData is called twice, once into the scratch message and once into the variant, so it must
    // write the same type both times.
    if (anyData)
    {
        // The value's D-Bus type, from writing it into a scratch message first.
        auto* scratch = dbus_message_new_signal("/", "a.b", "c");
        DBusMessageIter probe;
        dbus_message_iter_init_append(scratch, &probe);
        anyData(probe);
        const juce::String signature = dbus_message_get_signature(scratch);
        dbus_message_unref(scratch);
        dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, signature.toRawUTF8(), &variant);
        anyData(variant);
    }
    else
    {
        // Without extra data, the variant carries the integer 0.
        dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, "i", &variant);
        AtspiWire::appendInt(variant, 0);
    }
    dbus_message_iter_close_container(&iter, &variant);
    AtspiWire::appendEmptyMap(iter, "{sv}");
    dbus_connection_send(&connection, signal, nullptr);
    dbus_message_unref(signal);
    // Flushing sends the signal at once rather than leaving it queued on the connection.
    dbus_connection_flush(&connection);
}
} // namespace a11y
