/*
 * Runs upgrade --server against a loopback HTTP server that serves a firmware list and images. The
 * firmware server's base address points at it for each test. The fixture lists two versions for
 * product 143, with 2.1 listed first. flashHolds compares the start of the simulated flash with an
 * expected image. The tests check that the version is picked from the list, and that list,
 * download and usage failures stop with a message before any upgrade request reaches the device.
 */
#include "tests/cli/CompanionFixture.h"
#include "tests/support/LoopbackFirmwareServer.h"
#include "tests/support/UploadSupport.h"
#include "vorla/core/FirmwareServer.h"

class CompanionServerTest : public CompanionTest
{
protected:
    void SetUp() override
    {
        // The base fixture's setup runs first. The ASSERT then stops the test if the loopback
        // server is not listening.
        CompanionTest::SetUp();
        ASSERT_TRUE(server.isListening());
        // For product 143, version 2.1 is listed before 2.0, and the list also holds one entry for
        // 141.
        server.addFile("firmware.xml", R"(<?xml version="1.0"?>
<firmwares>
  <firmware pid="141" name="Dravin 3 Quib" version="2.2" fw="dravin_3_quib_2.2.bin"/>
  <firmware pid="143" name="Dravin 5 Quib" version="2.1" fw="dravin_5_quib_2.1.bin"/>
  <firmware pid="143" name="Dravin 5 Quib" version="2.0" fw="dravin_5_quib_2.0.bin"/>
</firmwares>
)");
        server.addFile("dravin_5_quib_2.1.bin", newest);
        server.addFile("dravin_5_quib_2.0.bin", older);
        // From here on, every list and download request goes to the loopback server until TearDown
        // clears the address.
        vorla::FirmwareServer::setBaseAddressForTesting(server.baseUrl());

        SimulatedController::UpgradeBehaviour quick;
        // Shortens the simulated restart to 50 ms.
        quick.restartDelayMs = 50;
        device.controller.setUpgradeBehaviour(quick);
    }

    void TearDown() override
    {
        // The address is cleared before the base teardown, so no later test reaches this loopback
        // server, which ends with the fixture.
        vorla::FirmwareServer::setBaseAddressForTesting({});
        CompanionTest::TearDown();
    }

    bool flashHolds(const juce::MemoryBlock& image) const
    {
        const auto flash = device.controller.getUpgradeState().flash;
        // The flash may be longer than the image, so only its first image.getSize() bytes are
        // compared. A shorter flash fails the size test before memcmp reads it.
        return flash.size() >= image.getSize() &&
               std::memcmp(flash.data(), image.getData(), image.getSize()) == 0;
    }

    LoopbackFirmwareServer server;
    const juce::MemoryBlock newest = makeImage(2000, 21);
    const juce::MemoryBlock older = makeImage(1500, 20);
    // The upgrade command sets vorla::_mac_major; this member keeps it as it was for later tests,
    // as in the upgrade fixture.
    const ScopedMacMajor keepMacMajor{vorla::_mac_major};
};

TEST_F(CompanionServerTest, UpgradesWithTheFirstListedVersionOfTheProduct)
{
    // Without --fw-version, version 2.1, listed first for 143, is flashed rather than 2.0.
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

// Each failure names the address and the cause, in curl's words where the server failed; the
// expected lines are wildcard patterns ("*" for the port and the milliseconds curl counts).
TEST_F(CompanionServerTest, ListAndServerFailuresNameTheAddressAndTheCauseBeforeTheDeviceIsAsked)
{
    const auto closed = LoopbackFirmwareServer::closedPortUrl();
    const auto base = server.baseUrl().toString(false);
    // Each case sets its own base address. Version 9.9 is not listed, the closed port refuses the
    // connection, nothing/ answers 404, and 142 has no entry. The last two cases are usage errors,
    // with exit 2 instead of 1.
    const std::tuple<juce::StringArray, juce::URL, int, juce::String> cases[] = {
        {{"upgrade", "--server", "--fw-version", "9.9", "Dravin 5 Quib"},
         server.baseUrl(),
         1,
         "tesk: upgrade: the firmware server lists no version 9.9 for the Dravin 5 Quib"},
        {{"upgrade", "--server", "Dravin 5 Quib"},
         closed,
         1,
         "tesk: upgrade: cannot get the firmware list " + closed.toString(false) +
             "firmware.xml: failed to connect to 127.0.0.1 port " + juce::String(closed.getPort()) +
             " after * ms: *"},
        {{"upgrade", "--server", "Dravin 5 Quib"},
         server.baseUrl().getChildURL("nothing/"),
         1,
         "tesk: upgrade: cannot get the firmware list " + base +
             "nothing/firmware.xml: the requested URL returned error: 404"},
        {{"upgrade", "--server", "--pid", "142", "Dravin 5 Quib"},
         server.baseUrl(),
         1,
         "tesk: upgrade: cannot get the firmware list " + base +
             "firmware.xml: no firmware matches in the server, please try again manually"},
        {{"upgrade", "--server", "file.bin", "Dravin 5 Quib"},
         server.baseUrl(),
         2,
         "tesk: upgrade: with --server only PORT, no FILE; see tesk upgrade --help"},
        {{"upgrade", "--fw-version", "2.0", "file.bin", "Dravin 5 Quib"},
         server.baseUrl(),
         2,
         "tesk: upgrade: --fw-version goes with --server; see tesk upgrade --help"},
    };

    for (const auto& [args, address, exitCode, pattern] : cases)
    {
        vorla::FirmwareServer::setBaseAddressForTesting(address);
        const auto outcome = run(args);
        EXPECT_EQ(outcome.exitCode, exitCode) << args.joinIntoString(" ");
        // matchesWildcard is case-sensitive here because ignoreCase is false. The newline is
        // appended to the pattern because every message ends with one.
        EXPECT_TRUE(juce::String(outcome.err).matchesWildcard(pattern + "\n", false))
            << outcome.err << "\ndoes not match\n"
            << pattern;
    }
    // None of the six cases got as far as an upgrade request.
    EXPECT_EQ(device.controller.getUpgradeState().upgradeRequests, 0);
}

// A listed image is checked as a local file is (under its listed name), and one whose end the
// server did not mark needs the list's SHA-256, all before the device is asked.
TEST_F(CompanionServerTest, ADownloadedImageIsCheckedBeforeTheDeviceIsAsked)
{
    // The image is 100 bytes, below the 512-byte lower limit, so the size check refuses it.
    server.addFile("dravin_5_quib_2.2.bin", makeImage(100, 22));
    // Replaces the fixture's list: 2.2 is the short image, 2.1 is served from no-length/, and 2.3
    // points into gone/, where no file was added.
    server.addFile("firmware.xml", R"(<firmwares>
  <firmware pid="143" name="Dravin 5 Quib" version="2.2" fw="dravin_5_quib_2.2.bin"/>
  <firmware pid="143" name="Dravin 5 Quib" version="2.1" fw="no-length/dravin_5_quib_2.1.bin"/>
  <firmware pid="143" name="Dravin 5 Quib" version="2.3" fw="gone/dravin_5_quib_2.3.bin"/>
</firmwares>
)");
    const std::pair<const char*, std::string> cases[] = {
        {"2.2",
         "tesk: dravin_5_quib_2.2.bin from the firmware server: 100 bytes; a firmware image has 512 to "
         "63487 bytes"},
        {"2.1",
         "tesk: upgrade: the download of " + server.baseUrl().toString(false).toStdString() +
             "no-length/dravin_5_quib_2.1.bin failed: the server did not give the file's length, and the "
             "firmware list gives no SHA-256 for it, so a download cut short could not be told from a "
             "whole one"},
        {"2.3", "tesk: upgrade: the download of " + server.baseUrl().toString(false).toStdString() +
                    "gone/dravin_5_quib_2.3.bin failed: the requested URL returned error: 404"},
    };
    for (const auto& [version, message] : cases)
    {
        const auto outcome = run({"upgrade", "--server", "--fw-version", version, "Dravin 5 Quib"});
        // The size refusal for 2.2 has the same form as for a local file, without the "upgrade:"
        // prefix, while both download failures carry that prefix.
        EXPECT_EQ(outcome.exitCode, 1) << version;
        EXPECT_EQ(outcome.err, message + "\n") << version;
    }
    EXPECT_EQ(device.controller.getUpgradeState().upgradeRequests, 0);
}
