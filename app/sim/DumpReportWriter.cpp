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
    const auto dumps = controller != nullptr ? controller->getDumps() : std::vector<DecodedDump>{};
    DumpReport::write(file, dumps);
    dumpsWritten = dumps.size();
}

void DumpReportWriter::timerCallback()
{
    if (controller != nullptr && controller->getDumps().size() != dumpsWritten)
        writeNow();
}
