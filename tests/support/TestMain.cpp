#include "device/Settings.h"
#include "tests/support/FreshDeviceManager.h"
#include "vorla/firmware/UpgradeLock.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

namespace
{
juce::File sessionFolder;
}

juce::File testSessionFolder()
{
    return sessionFolder;
}

int main(int argc, char** argv)
{
    // Component tests need no display. Without DISPLAY, JUCE would still try ":0", where an
    // on-screen test running alongside may have its own X server that goes away mid-run.
    setenv("DISPLAY", ":65000", 1);

    testing::InitGoogleTest(&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;

    // No test ever reads or writes a real user's settings.
    sessionFolder = juce::File::createTempFile("tesk-tests");
    sessionFolder.createDirectory();
    Settings::setRootFolderForTesting(sessionFolder);
    // Nor shares the machine's upgrade lock with tests running beside it.
    vorla::UpgradeLock::setLockNameForTesting(sessionFolder.getChildFile("upgrade.lock").getFullPathName());

    const auto result = RUN_ALL_TESTS();
    Orbek::deleteInstance();
    sessionFolder.deleteRecursively();
    return result;
}
