#include "a11y/AtspiTree.h"

namespace a11y
{
juce::AccessibilityHandler* Node::handler() const
{
    return kind == Kind::component && component != nullptr ? component->getAccessibilityHandler() : nullptr;
}

juce::ComboBox* Node::comboBox() const
{
    return dynamic_cast<juce::ComboBox*>(component);
}

bool Node::operator==(const Node& other) const
{
    return kind == other.kind && component == other.component && item == other.item;
}

std::optional<Node> AtspiTree::find(const char* path) const
{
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
    if (it == byNumber.end() || it->second == nullptr || it->second->getAccessibilityHandler() == nullptr)
        return std::nullopt;

    Node node{Node::Kind::component, it->second.getComponent(), -1};
    if (!name.containsChar('_'))
        return node;
    const auto itemText = name.fromFirstOccurrenceOf("_", false, false);
    auto* box = node.comboBox();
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
    for (const auto& [n, component] : byNumber)
        if (component == node.component)
            number = n;
    if (number == 0)
    {
        number = nextNumber++;
        byNumber[number] = node.component;
    }
    auto path = juce::String(pathPrefix) + "/" + juce::String(number);
    return node.kind == Node::Kind::item ? path + "_" + juce::String(node.item) : path;
}

std::vector<juce::Component*> AtspiTree::windows()
{
    std::vector<juce::Component*> shown;
    auto& desktop = juce::Desktop::getInstance();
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
        for (auto* child : handler->getChildren())
            found.push_back({Node::Kind::component, &child->getComponent(), -1});
    }
    return found;
}

Node AtspiTree::parent(const Node& node) const
{
    if (node.kind == Node::Kind::item)
        return {Node::Kind::component, node.component, -1};
    if (auto* handler = node.handler())
        if (auto* up = handler->getParent())
            return {Node::Kind::component, &up->getComponent(), -1};
    return {};
}

int AtspiTree::indexInParent(const Node& node) const
{
    if (node.kind == Node::Kind::application)
        return -1;
    const auto siblings = children(parent(node));
    const auto it = std::find(siblings.begin(), siblings.end(), node);
    return it == siblings.end() ? -1 : static_cast<int>(it - siblings.begin());
}

void AtspiTree::forgetGone()
{
    for (auto it = byNumber.begin(); it != byNumber.end();)
        it = it->second == nullptr ? byNumber.erase(it) : std::next(it);
}
} // namespace a11y
