#include "tests/cli/CompanionFixture.h"
#include "tests/support/LoopbackFirmwareServer.h"
#include "tests/support/UploadSupport.h"
#include "vorla/core/FirmwareServer.h"

class CompanionServerTest : public CompanionTest
{
protected:
    void SetUp() override
    {
        CompanionTest::SetUp();
        ASSERT_TRUE(server.isListening());
        server.addFile("firmware.xml", R"(<?xml version="1.0"?>
<firmwares>
  <firmware pid="141" name="Dravin 3 Quib" version="2.2" fw="dravin_3_quib_2.2.bin"/>
  <firmware pid="143" name="Dravin 5 Quib" version="2.1" fw="dravin_5_quib_2.1.bin"/>
  <firmware pid="143" name="Dravin 5 Quib" version="2.0" fw="dravin_5_quib_2.0.bin"/>
</firmwares>
)");
        server.addFile("dravin_5_quib_2.1.bin", newest);
        server.addFile("dravin_5_quib_2.0.bin", older);
        vorla::FirmwareServer::setBaseAddressForTesting(server.baseUrl());

        SimulatedController::UpgradeBehaviour quick;
        quick.restartDelayMs = 50;
        device.controller.setUpgradeBehaviour(quick);
    }

    void TearDown() override
    {
        vorla::FirmwareServer::setBaseAddressForTesting({});
        CompanionTest::TearDown();
    }

    bool flashHolds(const juce::MemoryBlock& image) const
    {
        const auto flash = device.controller.getUpgradeState().flash;
        return flash.size() >= image.getSize() &&
               std::memcmp(flash.data(), image.getData(), image.getSize()) == 0;
    }

    LoopbackFirmwareServer server;
    const juce::MemoryBlock newest = makeImage(2000, 21);
    const juce::MemoryBlock older = makeImage(1500, 20);
    const ScopedMacMajor keepMacMajor{vorla::_mac_major};
};

TEST_F(CompanionServerTest, UpgradesWithTheFirstListedVersionOfTheProduct)
{
    const auto outcome = run({"upgrade", "--server", "Dravin 5 Quib"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_TRUE(flashHolds(newest));
}

TEST_F(CompanionServerTest, UpgradesWithTheVersionAskedFor)
{
    const auto outcome = run({"upgrade", "--server", "--fw-version", "2.0", "Dravin 5 Quib"});
    EXPECT_EQ(outcome.exitCode, 0) << outcome.err;
    EXPECT_TRUE(flashHolds(older));
}

TEST_F(CompanionServerTest, ListAndServerFailuresEndBeforeTheDeviceIsAsked)
{
    const std::tuple<juce::StringArray, juce::URL, int, std::string> cases[] = {
        {{"upgrade", "--server", "--fw-version", "9.9", "Dravin 5 Quib"},
         server.baseUrl(),
         1,
         "tesk: the firmware server lists no version 9.9 for the Dravin 5 Quib"},
        {{"upgrade", "--server", "Dravin 5 Quib"},
         LoopbackFirmwareServer::closedPortUrl(),
         1,
         "tesk: The firmware server is currently unavailable."},
        {{"upgrade", "--server", "--pid", "142", "Dravin 5 Quib"},
         server.baseUrl(),
         1,
         "tesk: No firmware matches in the server, please try again manually!"},
        {{"upgrade", "--server", "file.bin", "Dravin 5 Quib"},
         server.baseUrl(),
         2,
         "tesk: upgrade: with --server only PORT; see tesk --help"},
        {{"upgrade", "--fw-version", "2.0", "file.bin", "Dravin 5 Quib"},
         server.baseUrl(),
         2,
         "tesk: upgrade: --fw-version goes with --server; see tesk --help"},
    };

    for (const auto& [args, base, exitCode, message] : cases)
    {
        vorla::FirmwareServer::setBaseAddressForTesting(base);
        const auto outcome = run(args);
        EXPECT_EQ(outcome.exitCode, exitCode) << args.joinIntoString(" ");
        EXPECT_EQ(outcome.err, message + "\n") << args.joinIntoString(" ");
    }
    EXPECT_EQ(device.controller.getUpgradeState().upgradeRequests, 0);
}

// A listed image is checked as a local file is (under its listed name), and one whose end the
// server did not mark needs the list's SHA-256, all before the device is asked.
TEST_F(CompanionServerTest, ADownloadedImageIsCheckedBeforeTheDeviceIsAsked)
{
    server.addFile("dravin_5_quib_2.2.bin", makeImage(100, 22));
    server.addFile("firmware.xml", R"(<firmwares>
  <firmware pid="143" name="Dravin 5 Quib" version="2.2" fw="dravin_5_quib_2.2.bin"/>
  <firmware pid="143" name="Dravin 5 Quib" version="2.1" fw="no-length/dravin_5_quib_2.1.bin"/>
</firmwares>
)");
    const std::pair<const char*, std::string> cases[] = {
        {"2.2",
         "tesk: dravin_5_quib_2.2.bin from the firmware server: 100 bytes; a firmware image has 512 to "
         "63487 bytes"},
        {"2.1",
         "tesk: the download of " + server.baseUrl().toString(false).toStdString() +
             "no-length/dravin_5_quib_2.1.bin failed: The server did not give the file's length, and the "
             "firmware list gives no SHA-256 for it, so a download cut short could not be told from a "
             "whole one."},
    };
    for (const auto& [version, message] : cases)
    {
        const auto outcome = run({"upgrade", "--server", "--fw-version", version, "Dravin 5 Quib"});
        EXPECT_EQ(outcome.exitCode, 1) << version;
        EXPECT_EQ(outcome.err, message + "\n") << version;
    }
    EXPECT_EQ(device.controller.getUpgradeState().upgradeRequests, 0);
}
