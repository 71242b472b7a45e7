/*
 * Gives each JUCE component an AT-SPI object path and walks the accessibility tree for clients. A
 * component gets a number the first time pathOf sees it, kept in byNumber. Its path is the prefix
 * plus that number, a combo box item adds "_" and its index, and the application is the root path.
 * find() reverses pathOf without assigning numbers, and children(), parent() and indexInParent()
 * describe the tree, in which the application's children are the visible desktop windows.
 */
#include "a11y/AtspiTree.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace a11y
{
juce::AccessibilityHandler* Node::handler() const
{
    return kind == Kind::component && component != nullptr ? component->getAccessibilityHandler() : nullptr;
}

juce::ComboBox* Node::comboBox() const
{
    // The result is null when the component is not a combo box or is null.
    return dynamic_cast<juce::ComboBox*>(component);
}

bool Node::operator==(const Node& other) const
{
    return kind == other.kind && component == other.component && item == other.item;
}

std::optional<Node> AtspiTree::find(const char* path) const
{
    // "<prefix>/12" is component 12 and "<prefix>/12_3" is item 3 of combo box 12. Anything under
    // the prefix whose number part is not digits is rejected.
    const juce::String text(path);
    if (text == rootPath)
        return Node{};
    const juce::String prefix = juce::String(pathPrefix) + "/";
    if (!text.startsWith(prefix))
        return std::nullopt;

    const auto name = text.substring(prefix.length());
    const auto numberText = name.upToFirstOccurrenceOf("_", false, false);
    if (numberText.isEmpty() || !numberText.containsOnly("0123456789"))
        return std::nullopt;
    const auto it = byNumber.find(numberText.getIntValue());
    // The number of a deleted component, or of one without a handler, is not found, so clients get
    // no object for it.
    if (it == byNumber.end() || it->second == nullptr || it->second->getAccessibilityHandler() == nullptr)
        return std::nullopt;

    Node node{Node::Kind::component, it->second.getComponent(), -1};
    if (!name.containsChar('_'))
        return node;
    const auto itemText = name.fromFirstOccurrenceOf("_", false, false);
    auto* box = node.comboBox();
    // The item suffix must be digits naming an existing item of a combo box: "12_5" for a box of 5
    // items is rejected.
    if (box == nullptr || itemText.isEmpty() || !itemText.containsOnly("0123456789") ||
        itemText.getIntValue() >= box->getNumItems())
        return std::nullopt;
    return Node{Node::Kind::item, node.component, itemText.getIntValue()};
}

juce::String AtspiTree::pathOf(const Node& node)
{
    if (node.kind == Node::Kind::application || node.component == nullptr)
        return rootPath;

    int number = 0;
    // This is a linear search over all numbers. 0 means the component has none yet, so the numbers
    // nextNumber hands out must be above 0.
    for (const auto& [n, component] : byNumber)
        if (component == node.component)
            number = n;
    if (number == 0)
    {
        number = nextNumber++;
        byNumber[number] = node.component;
    }
    auto path = juce::String(pathPrefix) + "/" + juce::String(number);
    // Items share their box's number; only the suffix differs.
    return node.kind == Node::Kind::item ? path + "_" + juce::String(node.item) : path;
}

std::vector<juce::Component*> AtspiTree::windows()
{
    std::vector<juce::Component*> shown;
    auto& desktop = juce::Desktop::getInstance();
    // Only visible desktop components with a handler count as windows, so a hidden window drops
    // out of the application's children.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent(i))
            if (window->isVisible() && window->getAccessibilityHandler() != nullptr)
                shown.push_back(window);
    return shown;
}

std::vector<Node> AtspiTree::children(const Node& node) const
{
    std::vector<Node> found;
    if (node.kind == Node::Kind::application)
    {
        for (auto* window : windows())
            found.push_back({Node::Kind::component, window, -1});
    }
    else if (auto* box = node.comboBox(); box != nullptr && node.kind == Node::Kind::component)
    {
        for (int i = 0; i < box->getNumItems(); ++i)
            found.push_back({Node::Kind::item, box, i});
    }
    else if (auto* handler = node.handler())
    {
        for (auto* child : childHandlers(*handler))
            found.push_back({Node::Kind::component, &child->getComponent(), -1});
    }
    return found;
}

std::vector<juce::AccessibilityHandler*> AtspiTree::childHandlers(const juce::AccessibilityHandler& handler)
{
    // As JUCE's own list of a container's children (everything inside it down to the next container,
    // in reading order), but with the disabled components and those of a window behind a modal box
    // too: JUCE leaves them out, so a screen reader would not hear of a dimmed button, nor of the
    // wizard's bar while a box stands over the wizard.
    auto& container = handler.getComponent();
    // Only focus containers and top-level components have children. Any other component's
    // descendants belong to the nearest focus container above it.
    if (!container.isFocusContainer() && container.getParentComponent() != nullptr)
        return {};
    std::vector<juce::Component*> inside;
    collectShown(container, inside);
    std::vector<juce::AccessibilityHandler*> found;
    for (auto* component : inside)
    {
        auto* child = component->getAccessibilityHandler();
        // Each kept component must name this handler as its parent, which drops those belonging to
        // a nested container. A handler met twice is listed once.
        if (child == nullptr || child->isIgnored() || child->getParent() != &handler)
            continue;
        if (std::find(found.begin(), found.end(), child) == found.end())
            found.push_back(child);
    }
    return found;
}

void AtspiTree::collectShown(const juce::Component& parent, std::vector<juce::Component*>& into)
{
    std::vector<juce::Component*> shown;
    for (auto* child : parent.getChildren())
        if (child->isVisible())
            shown.push_back(child);
    const auto order = [](const juce::Component* c)
    {
        // Visible children sort by explicit focus order above 0 first, in that order, then
        // always-on-top ones, then top to bottom and left to right. stable_sort keeps ties in
        // child order.
        const int explicitOrder = c->getExplicitFocusOrder();
        return std::make_tuple(explicitOrder > 0 ? explicitOrder : std::numeric_limits<int>::max(),
                               c->isAlwaysOnTop() ? 0 : 1, c->getY(), c->getX());
    };
    std::stable_sort(shown.begin(), shown.end(),
                     [&order](const juce::Component* a, const juce::Component* b)
                     { return order(a) < order(b); });
    for (auto* child : shown)
    {
        into.push_back(child);
        // Recursion stops at focus containers: they are listed, but their contents appear as their
        // own children.
        if (!child->isFocusContainer())
            collectShown(*child, into);
    }
}

Node AtspiTree::parent(const Node& node) const
{
    if (node.kind == Node::Kind::item)
        return {Node::Kind::component, node.component, -1};
    if (auto* handler = node.handler())
        if (auto* up = handler->getParent())
            return {Node::Kind::component, &up->getComponent(), -1};
    // Anything else, including a component whose handler has no parent, maps to the default Node,
    // the same value find returns for the root path.
    return {};
}

int AtspiTree::indexInParent(const Node& node) const
{
    if (node.kind == Node::Kind::application)
        return -1;
    const auto siblings = children(parent(node));
    const auto it = std::find(siblings.begin(), siblings.end(), node);
    // The result is -1 for the application and for a node its parent does not list among its
    // children.
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void AtspiTree::forgetGone()
{
    // Erases entries whose component has been deleted, so pathOf's search no longer scans them.
    // pathOf takes new numbers only from nextNumber, so an erased number is not handed out again.
    for (auto it = byNumber.begin(); it != byNumber.end();)
        it = it->second == nullptr ? byNumber.erase(it) : std::next(it);
}
} // namespace a11y
