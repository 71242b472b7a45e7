#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <optional>
#include <vector>

namespace a11y
{
// One object on the bus: the application itself, a component with an accessibility handler, or
// one item of a combo box's list (JUCE builds those only while the list is open).
struct Node
{
    enum class Kind
    {
        application,
        component,
        item
    };

    Kind kind = Kind::application;
    juce::Component* component = nullptr;
    int item = -1;

    juce::AccessibilityHandler* handler() const;
    juce::ComboBox* comboBox() const;
    bool operator==(const Node& other) const;
};

// Names the program's accessible objects by D-Bus object paths. A path keeps only a weak
// reference to its component: once the component is gone the path finds nothing, and a path is
// never given to another component.
class AtspiTree
{
public:
    static constexpr const char* pathPrefix = "/org/a11y/atspi/accessible";
    static constexpr const char* rootPath = "/org/a11y/atspi/accessible/root";

    std::optional<Node> find(const char* path) const;
    juce::String pathOf(const Node& node);

    static std::vector<juce::Component*> windows();
    std::vector<Node> children(const Node& node) const;
    Node parent(const Node& node) const;
    int indexInParent(const Node& node) const;

    // The components that have a path, alive or gone, by path number.
    const std::map<int, juce::Component::SafePointer<juce::Component>>& named() const { return byNumber; }
    void forgetGone();

private:
    static std::vector<juce::AccessibilityHandler*> childHandlers(const juce::AccessibilityHandler& handler);
    static void collectShown(const juce::Component& parent, std::vector<juce::Component*>& into);

    std::map<int, juce::Component::SafePointer<juce::Component>> byNumber;
    int nextNumber = 1;
};
} // namespace a11y
