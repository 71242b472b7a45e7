/*
 * Translates a Node into what AT-SPI asks of an object: a role number and its name, a name,
 * description and help text, two words of state bits, the interfaces it answers, its text and
 * ranged value, and its actions. The application node and the items of a combo box are answered
 * from the Node itself. A component is answered through its JUCE accessibility handler, so most
 * functions give an empty or unknown answer when that handler is missing. interfaces() is built
 * from actionNames(), text() and rangedValue(), so an interface is listed exactly when the calls
 * behind it have something to return.
 */
#include "a11y/AtspiDescription.h"

namespace a11y::AtspiDescription
{
namespace
{
// AT-SPI's role numbers (AtspiRole) and state numbers (AtspiStateType).
namespace Role
{
constexpr uint32_t comboBox = 11, dialog = 16, frame = 23, image = 27, label = 29, list = 31, listItem = 32,
                   menu = 33, menuBar = 34, menuItem = 35, panel = 39, progressBar = 42, pushButton = 43,
                   radioButton = 44, scrollBar = 48, slider = 51, table = 55, tableCell = 56,
                   tableColumnHeader = 57, toggleButton = 62, toolTip = 64, tree = 65, unknown = 67,
                   window = 69, application = 75, entry = 79, link = 88, tableRow = 90, treeItem = 91;
}
enum State : uint32_t
{
    active = 1,
    checked = 4,
    collapsed = 5,
    editable = 7,
    enabled = 8,
    expandable = 9,
    expanded = 10,
    focusable = 11,
    focused = 12,
    modal = 16,
    multiSelectable = 18,
    selectable = 22,
    selected = 23,
    sensitive = 24,
    showing = 25,
    singleLine = 26,
    visible = 30,
    checkable = 41,
    readOnly = 43
};

struct ActionName
{
    juce::AccessibilityActionType type;
    const char* name;
};
// Pairs each JUCE action with the name AT-SPI clients see. This table's order fixes the order, and
// so the indices, used by actionNames() and doAction().
constexpr ActionName actionTable[] = {{juce::AccessibilityActionType::press, "click"},
                                      {juce::AccessibilityActionType::toggle, "toggle"},
                                      {juce::AccessibilityActionType::showMenu, "showmenu"}};

// A top-level window is a component JUCE has placed on the desktop; items and the application node
// never are.
bool isTopLevel(const Node& node)
{
    return node.kind == Node::Kind::component && node.component != nullptr && node.component->isOnDesktop();
}
} // namespace

bool isWindow(const Node& node)
{
    return isTopLevel(node);
}

uint32_t role(const Node& node)
{
    using R = juce::AccessibilityRole;
    // The application node and combo box items get fixed roles without consulting any handler.
    if (node.kind == Node::Kind::application)
        return Role::application;
    if (node.kind == Node::Kind::item)
        return Role::listItem;
    auto* handler = node.handler();
    // A component without a handler has no JUCE role to translate.
    if (handler == nullptr)
        return Role::unknown;
    switch (handler->getRole())
    {
    case R::button:
        return Role::pushButton;
    case R::toggleButton:
        return Role::toggleButton;
    case R::radioButton:
        return Role::radioButton;
    case R::comboBox:
        return Role::comboBox;
    case R::image:
        return Role::image;
    case R::slider:
        return Role::slider;
    case R::label:
    case R::staticText:
        return Role::label;
    case R::editableText:
        return Role::entry;
    case R::menuItem:
        return Role::menuItem;
    case R::menuBar:
        return Role::menuBar;
    case R::popupMenu:
        return Role::menu;
    case R::table:
        return Role::table;
    case R::tableHeader:
    case R::column:
        return Role::tableColumnHeader;
    case R::row:
        return Role::tableRow;
    case R::cell:
        return Role::tableCell;
    case R::hyperlink:
        return Role::link;
    case R::list:
        return Role::list;
    case R::listItem:
        return Role::listItem;
    case R::tree:
        return Role::tree;
    case R::treeItem:
        return Role::treeItem;
    case R::progressBar:
        return Role::progressBar;
    case R::group:
        return Role::panel;
    case R::dialogWindow:
        return Role::dialog;
    case R::window:
        // JUCE's window role becomes a frame only for a window on the desktop; a window nested
        // inside another component stays a plain window.
        return isTopLevel(node) ? Role::frame : Role::window;
    case R::scrollBar:
        return Role::scrollBar;
    case R::tooltip:
        return Role::toolTip;
    case R::splashScreen:
        return Role::window;
    case R::ignored:
    case R::unspecified:
        break;
    }
    // Roles JUCE leaves open fall through to here, where a desktop window still counts as a frame.
    if (isTopLevel(node))
        return Role::frame;
    // A component of no particular role that holds others only lays them out, as a toolkit's panel.
    return node.component->getNumChildComponents() > 0 ? Role::panel : Role::unknown;
}

// Names come from the translated role, so JUCE roles mapped to one AT-SPI role (label and
// staticText) share a name. Any role without a case here gives "unknown".
juce::String roleName(const Node& node)
{
    switch (role(node))
    {
    case Role::application:
        return "application";
    case Role::pushButton:
        return "push button";
    case Role::toggleButton:
        return "toggle button";
    case Role::radioButton:
        return "radio button";
    case Role::comboBox:
        return "combo box";
    case Role::image:
        return "image";
    case Role::slider:
        return "slider";
    case Role::label:
        return "label";
    case Role::entry:
        return "entry";
    case Role::menuItem:
        return "menu item";
    case Role::menuBar:
        return "menu bar";
    case Role::menu:
        return "menu";
    case Role::table:
        return "table";
    case Role::tableColumnHeader:
        return "table column header";
    case Role::tableRow:
        return "table row";
    case Role::tableCell:
        return "table cell";
    case Role::link:
        return "link";
    case Role::list:
        return "list";
    case Role::listItem:
        return "list item";
    case Role::tree:
        return "tree";
    case Role::treeItem:
        return "tree item";
    case Role::progressBar:
        return "progress bar";
    case Role::panel:
        return "panel";
    case Role::dialog:
        return "dialog";
    case Role::frame:
        return "frame";
    case Role::window:
        return "window";
    case Role::scrollBar:
        return "scroll bar";
    case Role::toolTip:
        return "tool tip";
    default:
        return "unknown";
    }
}

juce::String name(const Node& node)
{
    // The application node takes the running JUCE application's name, or is empty when no
    // application instance exists.
    if (node.kind == Node::Kind::application)
        return juce::JUCEApplicationBase::getInstance() != nullptr
                   ? juce::JUCEApplicationBase::getInstance()->getApplicationName()
                   : juce::String();
    // An item is named by its combo box's text at its index: item 2 of a box holding "A", "B", "C"
    // is "C".
    if (node.kind == Node::Kind::item)
        return node.comboBox()->getItemText(node.item);
    auto* handler = node.handler();
    if (handler == nullptr)
        return {};
    // A window is named by its title bar: JUCE takes a window's first name as its title and keeps
    // it when the program renames the window.
    if (isTopLevel(node) && node.component->getName().isNotEmpty())
        return node.component->getName();
    // JUCE's labels and combo boxes name themselves by the text they show; a title the program
    // gave the component names it the way a screen reader should say it.
    if (node.component->getTitle().isNotEmpty())
        return node.component->getTitle();
    // The handler's title is tried after the component's, so a title set on the component wins
    // over one the handler supplies.
    if (const auto title = handler->getTitle(); title.isNotEmpty())
        return title;
    // A field without a title is named by the label attached to it, as a label names a field in
    // GTK ("file:" beside the file chooser's name field).
    if (auto* parent = node.component->getParentComponent())
        for (auto* sibling : parent->getChildren())
            if (auto* label = dynamic_cast<juce::Label*>(sibling);
                label != nullptr && label->getAttachedComponent() == node.component)
                return label->getText();
    return {};
}

juce::String description(const Node& node)
{
    auto* handler = node.handler();
    return handler != nullptr ? handler->getDescription() : juce::String();
}

juce::String helpText(const Node& node)
{
    auto* handler = node.handler();
    return handler != nullptr ? handler->getHelp() : juce::String();
}

std::array<uint32_t, 2> states(const Node& node)
{
    std::array<uint32_t, 2> bits{};
    // State s sets bit s % 32 of word s / 32: checkable (41) sets bit 9 of the second word, and
    // focused (12) sets bit 12 of the first.
    const auto set = [&bits](State s) { bits[s / 32] |= 1u << (s % 32); };
    // The application node reports no states at all.
    if (node.kind == Node::Kind::application)
        return bits;

    auto* component = node.component;
    if (component == nullptr)
        return bits;
    if (component->isEnabled())
    {
        set(enabled);
        set(sensitive);
    }

    // Items are always selectable and visible, take enabled and sensitive from their combo box,
    // and are selected only as the box's current item; they report no focus or showing state.
    if (node.kind == Node::Kind::item)
    {
        set(selectable);
        set(visible);
        if (isSelected(node))
            set(selected);
        return bits;
    }

    auto* handler = node.handler();
    if (handler == nullptr)
        return bits;
    if (component->isVisible())
        set(visible);
    // Showing needs both the component on screen and the handler judging it visible within its
    // parent. Visible alone reflects only the component's own visibility flag.
    if (component->isShowing() && handler->isVisibleWithinParent())
        set(showing);

    const auto state = handler->getCurrentState();
    if (state.isFocusable())
        set(focusable);
    if (state.isFocused())
        set(focused);
    if (state.isCheckable())
        set(checkable);
    if (state.isChecked())
        set(checked);
    if (state.isSelectable())
        set(selectable);
    if (state.isSelected())
        set(selected);
    if (state.isMultiSelectable())
        set(multiSelectable);
    if (state.isExpandable())
        set(expandable);
    if (state.isExpanded())
        set(expanded);
    if (state.isCollapsed())
        set(collapsed);
    // Passing false counts a component at any level of the modal stack, not only the foremost one.
    if (component->isCurrentlyModal(false))
        set(modal);
    // Only a desktop window can be active, and only while its peer has keyboard focus.
    if (isTopLevel(node))
        if (auto* peer = component->getPeer(); peer != nullptr && peer->isFocused())
            set(active);
    // An object with a text interface is marked single-line and either read-only or editable. An
    // editableText role without a text interface is still marked editable.
    if (auto* textInterface = handler->getTextInterface())
    {
        set(singleLine);
        set(textInterface->isReadOnly() ? readOnly : editable);
    }
    else if (handler->getRole() == juce::AccessibilityRole::editableText)
        set(editable);
    return bits;
}

std::optional<juce::String> text(const Node& node)
{
    auto* handler = node.handler();
    if (handler == nullptr)
        return std::nullopt;
    // The whole text is returned, from character 0 to the total count: a field holding "abc" gives
    // the range 0..3 and returns "abc".
    if (auto* textInterface = handler->getTextInterface())
        return textInterface->getText({0, textInterface->getTotalNumCharacters()});
    const auto role = handler->getRole();
    // Labels without a text interface show their value string if they have a value interface, else
    // their title. Other roles have no text, so no Text interface is listed for them.
    if (role == juce::AccessibilityRole::label || role == juce::AccessibilityRole::staticText)
    {
        if (auto* value = handler->getValueInterface())
            return value->getCurrentValueAsString();
        return handler->getTitle();
    }
    return std::nullopt;
}

juce::AccessibilityValueInterface* rangedValue(const Node& node)
{
    auto* handler = node.handler();
    auto* value = handler != nullptr ? handler->getValueInterface() : nullptr;
    // A value whose range is not valid counts as no ranged value. Such an object gets no Value
    // interface, and no value is snapshotted for change events.
    return value != nullptr && value->getRange().isValid() ? value : nullptr;
}

juce::StringArray interfaces(const Node& node)
{
    // Accessible comes first for every node. The application adds only Application; every other
    // node adds Component, then the optional interfaces in a fixed order.
    juce::StringArray names{"org.a11y.atspi.Accessible"};
    if (node.kind == Node::Kind::application)
    {
        names.add("org.a11y.atspi.Application");
        return names;
    }
    names.add("org.a11y.atspi.Component");
    if (!actionNames(node).empty())
        names.add("org.a11y.atspi.Action");
    if (text(node))
        names.add("org.a11y.atspi.Text");
    if (rangedValue(node) != nullptr)
        names.add("org.a11y.atspi.Value");
    // Only the combo box itself offers Selection, over its items; its items do not.
    if (node.kind == Node::Kind::component && node.comboBox() != nullptr)
        names.add("org.a11y.atspi.Selection");
    return names;
}

std::vector<juce::String> actionNames(const Node& node)
{
    // A combo box item offers exactly one action, "click", which selects it.
    if (node.kind == Node::Kind::item)
        return {"click"};
    std::vector<juce::String> found;
    // The order follows actionTable, not the handler: a handler offering toggle and press gives
    // ["click", "toggle"].
    if (auto* handler = node.handler())
        for (const auto& action : actionTable)
            if (handler->getActions().contains(action.type))
                found.emplace_back(action.name);
    return found;
}

bool doAction(const Node& node, int index)
{
    const auto names = actionNames(node);
    // An index outside the listed actions fails without acting; for an item, only index 0 passes.
    if (index < 0 || index >= static_cast<int>(names.size()))
        return false;
    if (node.kind == Node::Kind::item)
    {
        // The notification is asynchronous, so the box's change listeners run later rather than
        // inside this call.
        node.comboBox()->setSelectedItemIndex(node.item, juce::sendNotificationAsync);
        return true;
    }
    // The chosen name is mapped back to its JUCE action type, and the result is whatever the
    // handler's invoke returns.
    for (const auto& action : actionTable)
        if (names[static_cast<size_t>(index)] == action.name)
            return node.handler()->getActions().invoke(action.type);
    return false;
}

bool isSelected(const Node& node)
{
    // Only an item can be selected here, and only the box's current item. With nothing selected
    // the box reports -1, which matches no item.
    return node.kind == Node::Kind::item && node.comboBox()->getSelectedItemIndex() == node.item;
}
} // namespace a11y::AtspiDescription
