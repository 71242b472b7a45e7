#pragma once

#include "a11y/AtspiTree.h"

#include <dbus/dbus.h>

namespace a11y
{
// Answers AT-SPI's method calls on the program's objects. Every call gets a reply: an object that
// has gone, an unknown method or interface, or wrong arguments get a D-Bus error.
class AtspiCalls
{
public:
    AtspiCalls(AtspiTree& tree, juce::String ownBusName);

    // Where the registry put the application: the parent of the application object.
    void setDesktop(const juce::String& busName, const juce::String& path);

    // The reply to `call`, owned by the caller.
    DBusMessage* answer(DBusMessage& call);

private:
    struct Property
    {
        const char* name;
        const char* signature;
        std::function<void(DBusMessageIter&)> write;
    };

    std::vector<Property> properties(const Node& node, const juce::String& interface);
    DBusMessage* accessible(DBusMessage& call, const Node& node, const juce::String& method);
    DBusMessage* application(DBusMessage& call, const juce::String& method);
    DBusMessage* component(DBusMessage& call, const Node& node, const juce::String& method);
    DBusMessage* action(DBusMessage& call, const Node& node, const juce::String& method);
    DBusMessage* text(DBusMessage& call, const Node& node, const juce::String& method);
    DBusMessage* selection(DBusMessage& call, const Node& node, const juce::String& method);
    DBusMessage* propertyCall(DBusMessage& call, const Node& node, const juce::String& method);
    DBusMessage* setProperty(DBusMessage& call, const Node& node, const juce::String& interface,
                             const juce::String& name, DBusMessageIter& value);

    void appendReference(DBusMessageIter& iter, const Node& node);
    juce::Rectangle<int> extents(const Node& node, uint32_t coordinateType) const;

    AtspiTree& tree;
    juce::String ownName;
    juce::String desktopName, desktopPath{"/org/a11y/atspi/null"};
    int applicationId = 0;
};
} // namespace a11y
