/*
 * Writes the report once at construction, then checks every 20 ms and rewrites it only when the
 * controller's change count differs from the count taken at the last write.
 */
#include "app/sim/DumpReportWriter.h"

#include "tools/simcontroller/DumpReport.h"

namespace
{
constexpr int pollMs = 20;
} // namespace

DumpReportWriter::DumpReportWriter(const SimulatedController* c, const juce::File& f) : controller(c), file(f)
{
    writeNow();
    startTimer(pollMs);
}

DumpReportWriter::~DumpReportWriter()
{
    stopTimer();
}

void DumpReportWriter::writeNow()
{
    if (controller == nullptr)
    {
        DumpReport::write(file, {});
        return;
    }
    // The count is read before the dumps, so a change arriving between the two reads gives a new
    // count and is written again at the next tick.
    changesWritten = controller->getChangeCount();
    DumpReport::write(file, controller->getDumps(), controller->getUpgradeState());
}

void DumpReportWriter::timerCallback()
{
    if (controller != nullptr && controller->getChangeCount() != changesWritten)
        writeNow();
}
