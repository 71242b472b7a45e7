/*
 * Lists each MIDI port of the system on its own tab-separated line: the direction, the name, and
 * then either a note that the port is in firmware upgrade mode or the product the name belongs to,
 * with its number.
 */
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/PortChoice.h"
#include "vorla/core/Product.h"
#include "vorla/firmware/DeviceHelpers.h"

namespace Commands
{
int ports(const CommandLine&, const Console& console)
{
    auto& system = MidiPorts::system();
    // When neither direction has a port and the system gives a reason, that reason is the failure;
    // with no reason, nothing is printed and the command succeeds.
    if (const auto reason = PortChoice::whyNoPorts(system); reason.isNotEmpty())
        return console.fail(ExitCode::badPort, reason);

    const auto list = [&console](const juce::String& direction, const juce::StringArray& names)
    {
        for (const auto& name : names)
        {
            auto line = direction + "\t" + name;
            const auto product = vorla::Product::fromDeviceName(name);
            // The upgrade-mode test goes first; a name that matches no product gets no third
            // column.
            if (vorla::DeviceHelpers::validDeviceName(name, true))
                line << "\tfirmware upgrade mode";
            else if (!product.isUnknown())
                line << "\t" << product.getName() << " (" << static_cast<int>(product) << ")";
            console.print(line);
        }
    };

    list("output", system.outputNames());
    list("input", system.inputNames());
    return ExitCode::ok;
}
} // namespace Commands
