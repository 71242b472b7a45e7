/*
 * Listens to global focus changes, and to key presses and mouse clicks in each window it has taken
 * on. A focus change adds the focused component's top-level window to the list and shows or hides
 * the ring. Tab and Shift+Tab walk the window's traverser order to pick the next tab stop. Space
 * invokes the focused control's press action. A mouse press clears the keyboard flag, so the ring
 * stays hidden until Tab is pressed again.
 */
#include "a11y/KeyboardFocus.h"

#include <algorithm>
#include <iterator>

namespace a11y
{
namespace
{
// A surface that takes the focus only so that a click on it takes the focus away from a control
// (it has no title and no role of a control) is not stopped at.
bool isTabStop(juce::Component* component)
{
    // Components with no handler, or with an ignored one, are never stops.
    const auto* handler = component->getAccessibilityHandler();
    if (handler == nullptr || handler->isIgnored())
        return false;
    const auto role = handler->getRole();
    const bool surface =
        role == juce::AccessibilityRole::unspecified || role == juce::AccessibilityRole::group;
    // A group titled "Filter" is a stop; an unspecified-role component with an empty title is not.
    return !(surface && handler->getTitle().isEmpty());
}
} // namespace

KeyboardFocus::KeyboardFocus()
{
    juce::Desktop::getInstance().addFocusChangeListener(this);
}

KeyboardFocus::~KeyboardFocus()
{
    juce::Desktop::getInstance().removeFocusChangeListener(this);
    for (auto& window : windows)
        if (window != nullptr)
        {
            window->removeKeyListener(this);
            window->removeMouseListener(this);
        }
}

void KeyboardFocus::watch(juce::Component& window)
{
    // Drops windows that have been deleted, so the list does not keep dead entries.
    windows.erase(std::remove(windows.begin(), windows.end(), nullptr), windows.end());
    if (std::find(windows.begin(), windows.end(), &window) != windows.end())
        return;
    // Watching a window that is already in the list returns above, so each window gets these
    // listeners only once.
    window.addKeyListener(this);
    // Clicks in the window and everything in it, as they come: JUCE's global mouse listeners would
    // poll the pointer ten times a second.
    window.addMouseListener(this, true);
    windows.emplace_back(&window);
}

void KeyboardFocus::globalFocusChanged(juce::Component* focused)
{
    if (focused != nullptr)
        watch(*focused->getTopLevelComponent());
    // A top-level window has no parent, so no ring is drawn around a whole window.
    const bool inside = focused != nullptr && focused->getParentComponent() != nullptr;
    ring.follow(byKeyboard && inside ? focused : nullptr);
}

bool KeyboardFocus::keyPressed(const juce::KeyPress& key, juce::Component* window)
{
    const auto modifiers = key.getModifiers().withoutMouseButtons();
    // Only plain Space; with any modifier the key goes on to the window.
    if (key.getKeyCode() == juce::KeyPress::spaceKey && modifiers == juce::ModifierKeys())
        return press(juce::Component::getCurrentlyFocusedComponent(), *window);
    // Tab alone, or Tab with Shift together with any other modifiers. Every other key returns
    // false and is left to JUCE.
    if (key.getKeyCode() != juce::KeyPress::tabKey ||
        !(modifiers == juce::ModifierKeys() || modifiers.isShiftDown()))
        return false;

    // The full traverser order is kept, not only the stops, so the search below can start from a
    // focused component that is not itself a stop, such as a surface.
    const auto all = window->createKeyboardFocusTraverser()->getAllComponents(window);
    std::vector<juce::Component*> stops;
    std::copy_if(all.begin(), all.end(), std::back_inserter(stops), isTabStop);
    // With no stop at all, the Tab is left to JUCE.
    if (stops.empty())
        return false;

    // Set before the focus is grabbed, so the globalFocusChanged that the grab causes shows the
    // ring.
    byKeyboard = true;
    const bool forward = !modifiers.isShiftDown();
    const auto here = std::find(all.begin(), all.end(), juce::Component::getCurrentlyFocusedComponent());
    juce::Component* next = nullptr;
    // When the focus is outside the list (on nothing, or on the window itself), forward starts at
    // the first stop and backward at the last.
    if (here == all.end())
        next = forward ? stops.front() : stops.back();
    else if (forward)
    {
        // Past the end it wraps round: with stops A, B and C and the focus on C, Tab goes to A.
        const auto later = std::find_if(std::next(here), all.end(), isTabStop);
        next = later != all.end() ? *later : stops.front();
    }
    else
    {
        // make_reverse_iterator(here) starts at the element just before here, so the current
        // component is skipped.
        const auto earlier = std::find_if(std::make_reverse_iterator(here), all.rend(), isTabStop);
        next = earlier != all.rend() ? *earlier : stops.back();
    }
    next->grabKeyboardFocus();
    return true;
}

bool KeyboardFocus::press(juce::Component* focused, juce::Component& window)
{
    // When the focus is in another window, or nowhere, this window's Space presses nothing.
    if (focused == nullptr || !window.isParentOf(focused))
        return false;
    auto* handler = focused->getAccessibilityHandler();
    // Returns false when the control has no press action, so the key goes on.
    return handler != nullptr && handler->getActions().invoke(juce::AccessibilityActionType::press);
}

void KeyboardFocus::mouseDown(const juce::MouseEvent&)
{
    // A click means the focus now moves by mouse, so the ring hides until the next Tab.
    byKeyboard = false;
    ring.follow(nullptr);
}
} // namespace a11y
