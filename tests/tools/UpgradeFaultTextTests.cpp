// The simulator's description of a misbehaving controller.
#include "tools/simcontroller/UpgradeFaultText.h"

#include <gtest/gtest.h>

namespace
{
// An absent point reads "-". Otherwise the command's name is picked by its integer value, and only
// a write adds ":" and its packet number, e.g. "write:5".
juce::String describe(const std::optional<SimulatedController::UpgradePoint>& p)
{
    if (!p)
        return "-";
    const char* names[] = {"connect", "erase", "write", "reset"};
    return juce::String(names[static_cast<int>(p->command)]) +
           (p->command == UpgradeCommand::write ? ":" + juce::String(p->writePacket) : juce::String());
}

// Joins the four fields in a fixed order, so one string comparison checks the whole parse. An
// unset vanish packet reads "-".
juce::String describe(const SimulatedController::UpgradeBehaviour& b)
{
    return "silent " + describe(b.silentFrom) + ", drop " + describe(b.dropAnswerTo) + ", vanish " +
           (b.vanishAfterWritePacket ? juce::String(*b.vanishAfterWritePacket) : "-") + ", late " +
           juce::String(b.answerDelayMs);
}
} // namespace

TEST(UpgradeFaultText, readsEachKindOfFault)
{
    // Empty text gives the default behaviour. Several faults combine with commas, and spaces
    // around them are ignored.
    const std::pair<const char*, const char*> cases[] = {
        {"", "silent -, drop -, vanish -, late 0"},
        {"silent-at-write:5", "silent write:5, drop -, vanish -, late 0"},
        {"silent-at-connect", "silent connect, drop -, vanish -, late 0"},
        {"silent-at-erase", "silent erase, drop -, vanish -, late 0"},
        {"silent-at-reset", "silent reset, drop -, vanish -, late 0"},
        {"drop-ack-at-write:0", "silent -, drop write:0, vanish -, late 0"},
        {"vanish-after-write:3", "silent -, drop -, vanish 3, late 0"},
        {" answer-late:40 , drop-ack-at-erase", "silent -, drop erase, vanish -, late 40"},
    };
    for (const auto& [text, expected] : cases)
    {
        const auto behaviour = parseUpgradeFault(text);
        ASSERT_TRUE(behaviour.has_value()) << text;
        EXPECT_EQ(describe(*behaviour), expected) << text;
    }
}

TEST(UpgradeFaultText, refusesWhatItDoesNotUnderstand)
{
    // Each text must be refused: a missing or empty number, a negative or non-digit one, an
    // unknown point or word, and a number too large.
    for (const auto* text : {"silent", "silent-at-write", "silent-at-write:", "silent-at-write:-1",
                             "silent-at-write:x", "silent-at-flash", "answer-late:soon",
                             "vanish-after-write:", "loud", "silent-at-write:99999999999"})
        EXPECT_FALSE(parseUpgradeFault(text).has_value()) << text;
}
