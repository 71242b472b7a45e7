#pragma once

#include "a11y/FocusRing.h"

#include <vector>

namespace a11y
{
// The keyboard's way through every window of the program. Tab and Shift+Tab move the focus to the
// next or previous control of the window in reading order, round and round, also from the window
// itself or from nothing (where JUCE's own moving stops), and pass over surfaces that take the
// focus only to keep keys from the controls. Space presses the focused control where the control
// itself does not take it (JUCE's buttons take only Return). While the keyboard moves the focus a ring marks
// the focused control; a mouse click ends that until the next Tab.
class KeyboardFocus : private juce::FocusChangeListener,
                      private juce::KeyListener,
                      private juce::MouseListener
{
public:
    KeyboardFocus();
    ~KeyboardFocus() override;

    KeyboardFocus(const KeyboardFocus&) = delete;
    KeyboardFocus& operator=(const KeyboardFocus&) = delete;

    // Windows are taken on when something in them takes the focus; one the program knows from its
    // start, before anything in it has the focus, is named here.
    void watch(juce::Component& window);

private:
    void globalFocusChanged(juce::Component* focused) override;
    bool keyPressed(const juce::KeyPress& key, juce::Component* window) override;
    void mouseDown(const juce::MouseEvent& event) override;
    static bool press(juce::Component* focused, juce::Component& window);

    std::vector<juce::Component::SafePointer<juce::Component>> windows;
    FocusRing ring;
    bool byKeyboard = false;
};
} // namespace a11y
