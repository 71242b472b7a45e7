/*
 * Validates mapping trees read from outside: isValidMap checks the tree's shape and passes each
 * control to isValidControl, which uses isIntegerInRange for the id and for each optional number.
 */
#include "device/DocumentChecks.h"

#include "model/CtType.h"
#include "model/Tags.h"

#include <bitset>

namespace DocumentChecks
{
namespace
{
struct NumberRange
{
    const juce::Identifier& property;
    int lo;
    int hi;
};

bool isValidControl(const juce::ValueTree& control)
{
    const NumberRange ranges[] = {
        {Tags::chan, 1, 16}, {Tags::value, 0, 127}, {Tags::ocva, 4, 16}, {Tags::tranva, 4, 16},
        {Tags::cvva, 0, 6},  {Tags::susva, 0, 1},   {Tags::cwva, 0, 1},
    };

    if (!control.hasType(Tags::control) || !isIntegerInRange(control[Tags::id], 1, 7))
        return false;

    for (const auto& range : ranges)
        if (control.hasProperty(range.property) &&
            !isIntegerInRange(control[range.property], range.lo, range.hi))
            return false;

    // A type, when present, must be one of CtType's slugs; a control with no type is accepted.
    return !control.hasProperty(Tags::type) || CtType::isSlug(control[Tags::type].toString());
}
} // namespace

bool isIntegerInRange(const juce::var& value, int lo, int hi)
{
    if (value.isInt() || value.isInt64())
    {
        const auto number = static_cast<juce::int64>(value);
        return number >= lo && number <= hi;
    }

    const auto text = value.toString();
    const auto digits = text.startsWithChar('-') ? text.substring(1) : text;
    // At most nine digits keeps getLargeIntValue far from overflow; "007" passes as 7, while "",
    // "-", "+5" and "1.0" are refused.
    if (digits.isEmpty() || digits.length() > 9 || !digits.containsOnly("0123456789"))
        return false;

    const auto number = text.getLargeIntValue();
    return number >= lo && number <= hi;
}

bool isValidMap(const juce::ValueTree& map)
{
    if (!map.hasType(Tags::map) || map.getNumChildren() != 1)
        return false;

    const auto controls = map.getChild(0);
    if (!controls.hasType(Tags::controls) || controls.getNumChildren() != 7)
        return false;

    // Indexed by id, which isValidControl has held to 1 to 7, so bit 0 stays unused; seven
    // controls with no repeated id must be exactly 1 to 7.
    std::bitset<8> seen;
    for (const auto& control : controls)
    {
        if (!isValidControl(control))
            return false;
        const auto id = static_cast<size_t>(static_cast<int>(control[Tags::id]));
        if (seen[id])
            return false;
        seen.set(id);
    }
    return true;
}
} // namespace DocumentChecks
