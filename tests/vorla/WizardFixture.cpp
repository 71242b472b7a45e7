/*
 * Implements the helpers declared for WizardTest. SetUp clears the test flag and creates the
 * scratch folder. makeWizard builds a new window, which replaces any earlier one. The lookups find
 * the wizard's direct children by component ID and throw when one is missing, so the test fails
 * with that ID in the message. TearDown destroys the window before it clears the flag and deletes
 * the folder.
 */
#include "tests/vorla/WizardFixture.h"

void WizardTest::SetUp()
{
    vorla::bTest = false;
    folder.getFile().createDirectory();
}

void WizardTest::TearDown()
{
    window.reset();
    vorla::bTest = false;
    folder.getFile().deleteRecursively();
}

vorla::FirmwareUpgradeComponent& WizardTest::makeWizard(int productId, bool online)
{
    // Assigning to the unique_ptr destroys any earlier window, so calling makeWizard inside a loop
    // gives every pass a fresh wizard.
    window = std::make_unique<vorla::WizardWindow>(
        std::make_unique<vorla::FirmwareUpgradeComponent>(productId, online), nullptr, false);
    return wizard();
}

juce::Component& WizardTest::child(const juce::String& componentId)
{
    if (auto* found = wizard().findChildWithID(componentId))
        return *found;
    throw std::runtime_error(("no child " + componentId).toStdString());
}

juce::TextButton& WizardTest::stepButton(int step)
{
    return dynamic_cast<juce::TextButton&>(child("stepButton" + juce::String(step)));
}

juce::Label& WizardTest::label(const juce::String& componentId)
{
    return dynamic_cast<juce::Label&>(child(componentId));
}

void WizardTest::click(int step)
{
    wizard().buttonClicked(&stepButton(step));
}

juce::String WizardTest::enabledSteps()
{
    juce::StringArray enabled;
    // Only the five step buttons are checked. A wizard with Connect and Activate enabled gives "1
    // 3".
    for (int step = 1; step <= 5; ++step)
        if (stepButton(step).isEnabled())
            enabled.add(juce::String(step));
    return enabled.joinIntoString(" ");
}

void WizardTest::addPorts(const juce::String& name)
{
    ports.addOutput(name, nullptr);
    ports.addInput(name);
}

juce::File WizardTest::firmwareFile(const juce::String& name, int size)
{
    juce::MemoryBlock data(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
        data[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    const auto file = folder.getFile().getChildFile(name);
    file.replaceWithData(data.getData(), data.getSize());
    return file;
}
