// The wizard's step texts and its scoped flag.
#include "vorla/firmware/UpgradeHelpers.h"

#include <gtest/gtest.h>

using namespace vorla::UpgradeHelpers;

TEST(UpgradeHelpers, buttonNamesFollowTheStepsAndTheOnlineMode)
{
    struct Case
    {
        int step;
        bool online;
        const char* name;
    };
    // Step 0 has the same name in both modes while step 3 differs by mode. Steps 5 and -1 lie
    // outside 0..4, the range numSteps = 5 implies, and give "Invalid Step".
    const Case cases[] = {
        {0, true, "Connect"},   {0, false, "Connect"},       {1, true, "Erase"},
        {2, false, "Activate"}, {3, true, "Select Version"}, {3, false, "Load File"},
        {4, true, "Upgrade"},   {5, true, "Invalid Step"},   {-1, false, "Invalid Step"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buttonNameForStep(c.step, c.online), c.name) << c.step << " " << c.online;
    EXPECT_EQ(numSteps, 5);
}

TEST(UpgradeHelpers, descriptionsNameTheirButtons)
{
    struct Case
    {
        int step;
        bool online;
        const char* text;
    };
    // Each description quotes its own step's button name in quotes; the out-of-range steps 5 and
    // -1 give an empty string.
    const Case cases[] = {
        {0, true, "Please connect your Vorla device and click \"Connect\" button to create the connection."},
        {1, false, "Click \"Erase\" button to enter into \"Firmware upgrade mode\"."},
        {2, true, "Click \"Activate\" button to activate the \"Firmware upgrade mode\"."},
        {3, true,
         "Click \"Select Version\", the process will automatically search for the most up to date firmware "
         "for "
         "your device at our website."},
        {3, false,
         "Download the latest firmware on \"www.vorla-audio.com\", then click the \"Load File\" button "
         "to "
         "browse the firmware file."},
        {4, false, "Click \"Upgrade\" to start the file upload process."},
        {5, true, ""},
        {-1, true, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(descriptionForStep(c.step, c.online), c.text) << c.step << " " << c.online;
}

TEST(UpgradeHelpers, scopedFlagInvertsForItsLifetime)
{
    // Both starting values are tried, so a flag that is merely set instead of inverted fails one
    // pass. The inner block ends the ScopedFlag's lifetime before the restored value is checked.
    for (const bool initial : {false, true})
    {
        bool flag = initial;
        {
            const ScopedFlag scoped(flag);
            EXPECT_EQ(flag, !initial);
        }
        EXPECT_EQ(flag, initial);
    }
}
