#pragma once

#include "tools/simcontroller/SimulatedController.h"

#include <juce_events/juce_events.h>

// Keeps a JSON report (DumpReport) of what the simulated controller received: written at once,
// again soon after every change, and on request.
class DumpReportWriter final : private juce::Timer
{
public:
    // `controller` may be null (no device attached): the report then stays empty.
    DumpReportWriter(const SimulatedController* controller, const juce::File& file);
    ~DumpReportWriter() override;

    void writeNow();

private:
    void timerCallback() override;

    const SimulatedController* controller;
    const juce::File file;
    int changesWritten = 0;

    JUCE_DECLARE_NON_COPYABLE(DumpReportWriter)
};
