/*
 * Draws a rounded ring around a target component by adding itself as a child of the target's
 * parent, a few pixels larger than the target. follow() switches which component it listens to.
 * Every move, visibility change, reparenting or deletion of the target runs place() again, which
 * either repositions the ring or takes it out of its holder.
 */
#include "a11y/FocusRing.h"

namespace a11y
{
namespace
{
constexpr int gap = 2;
constexpr float thickness = 2.0f;
const juce::Colour colour(0xff1a6fdf);
} // namespace

FocusRing::FocusRing()
{
    setAccessible(false);
    setInterceptsMouseClicks(false, false);
    setWantsKeyboardFocus(false);
}

FocusRing::~FocusRing()
{
    follow(nullptr);
}

void FocusRing::follow(juce::Component* newTarget)
{
    // Following the same target again adds and removes no listener.
    if (newTarget == target.getComponent())
        return;
    if (auto* old = target.getComponent())
        old->removeComponentListener(this);
    target = newTarget;
    if (newTarget != nullptr)
        newTarget->addComponentListener(this);
    place();
}

void FocusRing::place()
{
    auto* t = target.getComponent();
    auto* parent = t != nullptr ? t->getParentComponent() : nullptr;
    // When there is no target, a target without a parent, or a hidden one, the ring leaves its
    // parent entirely rather than only hiding.
    if (parent == nullptr || !t->isVisible())
    {
        setVisible(false);
        if (auto* holder = getParentComponent())
            holder->removeChildComponent(this);
        return;
    }
    if (getParentComponent() != parent)
        parent->addChildComponent(this);
    // Above every sibling, the focused one included, without taking the focus.
    toFront(false);
    // Grows the target's bounds by 4 px on each side (gap 2 plus thickness 2), so the stroke sits
    // just outside the target.
    setBounds(t->getBounds().expanded(gap + static_cast<int>(thickness)));
    setVisible(true);
    repaint();
}

void FocusRing::paint(juce::Graphics& g)
{
    g.setColour(colour);
    // Inset by half the stroke, so the 2 px line lies wholly inside the ring's own bounds.
    g.drawRoundedRectangle(getLocalBounds().toFloat().reduced(thickness / 2), 4.0f, thickness);
}

void FocusRing::componentMovedOrResized(juce::Component&, bool, bool)
{
    place();
}

void FocusRing::componentVisibilityChanged(juce::Component&)
{
    place();
}

void FocusRing::componentParentHierarchyChanged(juce::Component&)
{
    place();
}

void FocusRing::componentBeingDeleted(juce::Component&)
{
    // Stops listening and, through place(), leaves the dying component's parent before the target
    // goes.
    follow(nullptr);
}
} // namespace a11y
