/*
 * Gives each test a device manager that does not exist yet and an empty temporary settings folder,
 * and afterwards deletes the manager, so that it saves into that folder, before pointing the
 * settings back at the session folder and removing the temporary one.
 */
#include "tests/support/FreshDeviceManager.h"

#include "device/Settings.h"
#include "model/FactoryTables.h"

void FreshDeviceManager::SetUp()
{
    Orbek::deleteInstance();
    Orbek::allowRecreationForTesting();
    Defa::primeNameTables();

    folder = juce::File::createTempFile("tesk-test");
    folder.createDirectory();
    Settings::setRootFolderForTesting(folder);
}

void FreshDeviceManager::TearDown()
{
    Orbek::deleteInstance();
    Orbek::allowRecreationForTesting();
    // This comes after the manager is deleted so its save lands in the test's folder, and before
    // that folder is removed so later writes go to the session folder.
    Settings::setRootFolderForTesting(testSessionFolder());
    folder.deleteRecursively();
}

void FreshDeviceManager::restartDeviceManager()
{
    Orbek::deleteInstance();
    Orbek::allowRecreationForTesting();
}

juce::File FreshDeviceManager::settingsFile() const
{
    return Settings::storageParameters().getDefaultFile();
}

Orbek& FreshDeviceManager::orbek()
{
    auto* instance = Orbek::getInstance();
    EXPECT_NE(instance, nullptr);
    return *instance;
}
