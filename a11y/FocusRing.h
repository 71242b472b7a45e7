#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace a11y
{
// A ring drawn around one component, over its siblings, that follows it as it moves, hides and
// goes; it takes no mouse clicks and is no object for assistive tools.
class FocusRing : private juce::Component, private juce::ComponentListener
{
public:
    FocusRing();
    ~FocusRing() override;

    // The component to draw the ring around, or none.
    void follow(juce::Component* target);

private:
    void paint(juce::Graphics& g) override;
    void componentMovedOrResized(juce::Component& c, bool moved, bool resized) override;
    void componentVisibilityChanged(juce::Component& c) override;
    void componentParentHierarchyChanged(juce::Component& c) override;
    void componentBeingDeleted(juce::Component& c) override;
    void place();

    juce::Component::SafePointer<juce::Component> target;
};
} // namespace a11y
