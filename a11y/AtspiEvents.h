#pragma once

#include "a11y/AtspiTree.h"

#include <dbus/dbus.h>

#include <functional>

namespace a11y
{
// Tells the accessibility bus what changes: focus as JUCE moves it, and, by comparing what the
// objects a client has seen say now with what they said before, windows that open, close or
// become active and names, descriptions, values, texts, states and children that change. It runs
// only while a client has switched accessibility on (the bridge exists only then).
class AtspiEvents : private juce::FocusChangeListener, private juce::Timer
{
public:
    AtspiEvents(DBusConnection& connection, AtspiTree& tree, juce::String ownBusName);
    ~AtspiEvents() override;

    // Compares now (also run by the timer).
    void compare();

private:
    struct Seen
    {
        juce::String name, description, text, value;
        int childCount = 0;
        std::array<uint32_t, 2> states{};
    };

    void globalFocusChanged(juce::Component* focused) override;
    void timerCallback() override;

    void compareWindows();
    void compareObject(const Node& node, Seen& before);
    static Seen look(const AtspiTree& tree, const Node& node);

    void emit(const juce::String& path, const char* interface, const char* member, const juce::String& detail,
              int detail1, int detail2, const std::function<void(DBusMessageIter&)>& anyData = {});
    void emitState(const Node& node, const char* state, bool on);

    DBusConnection& connection;
    AtspiTree& tree;
    juce::String ownName;
    std::map<int, Seen> seen;
    struct Window
    {
        juce::Component::SafePointer<juce::Component> component;
        juce::String path;
    };
    std::vector<Window> windowsBefore;
    juce::Component::SafePointer<juce::Component> activeBefore, focusBefore;
};
} // namespace a11y
