/*
 * Turns the comma-separated fault text into an UpgradeBehaviour. Each item is trimmed and matched
 * by its prefix, then parsed with point() for a packet position or with number() for a count or
 * delay. One item that fails to parse fails the whole text, so no partly understood description is
 * used.
 */
#include "tools/simcontroller/UpgradeFaultText.h"

namespace
{
// A whole non-negative number, or nothing.
std::optional<int> number(const juce::String& text)
{
    // The nine-digit cap keeps getIntValue within int range: "999999999" fits, but a ten-digit
    // text could overflow, so it is refused. Signs and inner spaces fail too.
    if (text.isEmpty() || !text.containsOnly("0123456789") || text.length() > 9)
        return std::nullopt;
    return text.getIntValue();
}

// "connect", "erase", "reset" or "write:N".
std::optional<SimulatedController::UpgradePoint> point(const juce::String& text)
{
    if (text == "connect")
        return SimulatedController::UpgradePoint{UpgradeCommand::connect};
    if (text == "erase")
        return SimulatedController::UpgradePoint{UpgradeCommand::erase};
    if (text == "reset")
        return SimulatedController::UpgradePoint{UpgradeCommand::reset};
    // For "write:7" the text after the first colon, "7", gives UpgradePoint{write, 7}. "write:"
    // and "write:x" fall through to nullopt.
    if (text.startsWith("write:"))
        if (const auto packet = number(text.fromFirstOccurrenceOf(":", false, false)))
            return SimulatedController::UpgradePoint{UpgradeCommand::write, *packet};
    return std::nullopt;
}
} // namespace

std::optional<SimulatedController::UpgradeBehaviour> parseUpgradeFault(const juce::String& text)
{
    SimulatedController::UpgradeBehaviour behaviour;
    for (const auto& item : juce::StringArray::fromTokens(text, ",", {}))
    {
        const auto trimmed = item.trim();
        // Empty items come from stray or trailing commas, as in "silent-at-erase,,". A text with
        // no items keeps the default behaviour.
        if (trimmed.isEmpty())
            continue;

        if (trimmed.startsWith("silent-at-"))
        {
            // "silent-at-write:3" becomes "write:3" once the prefix is stripped. A repeated item
            // of the same kind replaces the earlier one.
            behaviour.silentFrom = point(trimmed.fromFirstOccurrenceOf("silent-at-", false, false));
            if (!behaviour.silentFrom)
                return std::nullopt;
        }
        else if (trimmed.startsWith("drop-ack-at-"))
        {
            behaviour.dropAnswerTo = point(trimmed.fromFirstOccurrenceOf("drop-ack-at-", false, false));
            if (!behaviour.dropAnswerTo)
                return std::nullopt;
        }
        else if (trimmed.startsWith("vanish-after-write:"))
        {
            behaviour.vanishAfterWritePacket = number(trimmed.fromFirstOccurrenceOf(":", false, false));
            if (!behaviour.vanishAfterWritePacket)
                return std::nullopt;
        }
        else if (trimmed.startsWith("answer-late:"))
        {
            const auto ms = number(trimmed.fromFirstOccurrenceOf(":", false, false));
            if (!ms)
                return std::nullopt;
            // For example, "answer-late:250" sets a delay of 250 ms.
            behaviour.answerDelayMs = *ms;
        }
        else
        {
            return std::nullopt;
        }
    }
    return behaviour;
}
