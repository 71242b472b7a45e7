// Which MIDI outputs the editor offers and remembers, and what the picker's buttons do.
#include "editor/DeviceSelectComponent.h"
#include "editor/DeviceSelectHelper.h"
#include "tests/editor/EditorFixture.h"

using DevicePicker = EditorTest;

namespace
{
juce::ComboBox& deviceBoxOf(DeviceSelectComponent& picker)
{
    for (auto* child : picker.getChildren())
        if (auto* found = dynamic_cast<juce::ComboBox*>(child))
            return *found;
    throw std::runtime_error("no device box");
}

juce::Button& buttonOf(DeviceSelectComponent& picker, const juce::String& text)
{
    for (auto* child : picker.getChildren())
        if (auto* found = dynamic_cast<juce::Button*>(child);
            found != nullptr && found->getButtonText() == text)
            return *found;
    throw std::runtime_error(("no button " + text).toStdString());
}

juce::StringArray itemsOf(juce::ComboBox& box)
{
    juce::StringArray items;
    for (int i = 0; i < box.getNumItems(); ++i)
        items.add(box.getItemText(i));
    return items;
}
} // namespace

class DevicePickerWithPorts : public DevicePicker
{
protected:
    void SetUp() override
    {
        DevicePicker::SetUp();
        for (const auto* name : {"Dravin 5 Quib", "Vorla MIDI Port", "Other Synth", "Dravin 5 Quib"})
            ports.addOutput(name, nullptr);
    }
};

TEST_F(DevicePickerWithPorts, offersEachOfTheMakersOutputsOnceInSystemOrder)
{
    EXPECT_EQ(DeviceSelectHelper::getDeviceNames(), juce::StringArray("Dravin 5 Quib", "Vorla MIDI Port"));

    DeviceSelectComponent picker;
    auto& box = deviceBoxOf(picker);
    EXPECT_EQ(itemsOf(box), juce::StringArray("Dravin 5 Quib", "Vorla MIDI Port"));
    EXPECT_EQ(box.getItemId(0), 1);
    EXPECT_EQ(box.getItemId(1), 2);
}

TEST_F(DevicePicker, leavesOutEmptyNames)
{
    for (const auto* name : {"", "   ", "Dravin 3 Quib"})
        ports.addOutput(name, nullptr);
    EXPECT_EQ(DeviceSelectHelper::getDeviceNames(), juce::StringArray("Dravin 3 Quib"));
}

TEST_F(DevicePicker, recognisesTheMakersPortNames)
{
    const std::pair<const char*, bool> cases[] = {
        {"Dravin 5 Quib", true},
        {"DRAVIN 5 QUIB", true},
        {"quib dravin", true},
        {"Dravin 5", false},
        {"Dravin 5 vorla midi", true},
        {"Vorla MIDI Port", true},
        {"vorla", false},
        {"MIDI Through", false},
        {"Other Synth", false},
        {"", false},
    };
    for (const auto& [name, valid] : cases)
        EXPECT_EQ(DeviceSelectHelper::validDeviceName(name), valid) << name;
}

TEST_F(DevicePicker, firstDeviceOfTheFamilyIsOneOfTheFiveModels)
{
    struct Case
    {
        juce::StringArray outputs;
        const char* expected;
    };
    const Case cases[] = {
        {{"Vorla MIDI Port", "Dravin 8 Quib"}, "Dravin 8 Quib"},
        {{"Vorla MIDI Port"}, ""},
        {{"Dravin 3 Quib", "Dravin 6 Quib"}, "Dravin 3 Quib"},
        {{"Dravin 8S Quib", "Dravin 4 Quib"}, "Dravin 4 Quib"},
        {{}, ""},
    };
    for (const auto& c : cases)
    {
        for (const auto& name : c.outputs)
            ports.addOutput(name, nullptr);
        EXPECT_EQ(getFirstDevnamByPidRange(), c.expected) << c.outputs.joinIntoString(", ");
        for (const auto& name : c.outputs)
            ports.removePorts(name);
    }
}

TEST_F(DevicePickerWithPorts, preselectsTheRememberedDeviceOrElseTheFirst)
{
    const std::pair<const char*, const char*> cases[] = {
        {"Vorla MIDI Port", "Vorla MIDI Port"},
        {"Dravin 5 Quib", "Dravin 5 Quib"},
        {"Unplugged Dravin 4 Quib", "Dravin 5 Quib"},
        {"", "Dravin 5 Quib"},
    };
    for (const auto& [remembered, preselected] : cases)
    {
        g_lastSelectedDevice = remembered;
        DeviceSelectComponent picker;
        EXPECT_EQ(deviceBoxOf(picker).getText(), preselected) << remembered;
        EXPECT_EQ(picker.getLastSelectedDevice(), remembered);
    }
}

TEST_F(DevicePicker, selectsNothingWithoutAnyOutput)
{
    DeviceSelectComponent picker;
    EXPECT_EQ(deviceBoxOf(picker).getNumItems(), 0);
    EXPECT_EQ(deviceBoxOf(picker).getSelectedItemIndex(), -1);
}

TEST_F(DevicePickerWithPorts, connectRemembersTheChosenDevice)
{
    DeviceSelectComponent picker;
    deviceBoxOf(picker).setSelectedId(2, juce::sendNotificationSync);
    picker.buttonClicked(&buttonOf(picker, "Connect"));

    EXPECT_EQ(g_lastSelectedDevice, "Vorla MIDI Port");
    EXPECT_EQ(picker.getLastSelectedDevice(), "Vorla MIDI Port");
}

TEST_F(DevicePicker, connectWithNothingOfferedRemembersNothing)
{
    g_lastSelectedDevice = "Dravin 5 Quib";
    DeviceSelectComponent picker;
    picker.buttonClicked(&buttonOf(picker, "Connect"));

    EXPECT_EQ(g_lastSelectedDevice, "");
    EXPECT_EQ(picker.getLastSelectedDevice(), "");
}

TEST_F(DevicePickerWithPorts, cancelKeepsTheRememberedDevice)
{
    g_lastSelectedDevice = "Vorla MIDI Port";
    DeviceSelectComponent picker;
    deviceBoxOf(picker).setSelectedId(1, juce::sendNotificationSync);
    picker.buttonClicked(&buttonOf(picker, "Cancel"));

    EXPECT_EQ(g_lastSelectedDevice, "Vorla MIDI Port");
}

TEST_F(DevicePickerWithPorts, indexOfADeviceNameComparesExactly)
{
    DeviceSelectComponent picker;
    const std::pair<const char*, int> cases[] = {
        {"Vorla MIDI Port", 1}, {"Dravin 5 Quib", 0}, {"vorla midi port", 0}, {"Other Synth", 0}};
    for (const auto& [name, index] : cases)
        EXPECT_EQ(picker.getIndexByDeviceName(name), index) << name;
}
