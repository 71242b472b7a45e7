#pragma once

#include "app/MainApp.h"
#include "app/sim/DumpReportWriter.h"
#include "app/sim/FirstPaintProbe.h"
#include "app/sim/SimulatedHardware.h"
#include "app/sim/WindowLog.h"

// The program on simulated hardware: a hardware-free demo, and what the on-screen tests drive.
// Unlike the real program it reads these environment variables, all optional:
//   TESK_SETTINGS_ROOT  a folder that takes the place of the system's settings folders
//   TESK_SIM_NO_DEVICE  "1": no controller is plugged in
//   TESK_SIM_UPGRADE_FAULT  how the controller misbehaves in upgrade mode, e.g.
//                       "silent-at-write:5" (parseUpgradeFault lists them)
//   TESK_SIM_REPORT     a JSON file with every dump the controller received (DumpReport), kept
//                       up to date after each dump and written once more at quit
//   TESK_WINDOW_LOG     a file that gets a line for every window shown (WindowLog)
//   TESK_FIRST_PAINT    a file that gets the time of the main window's first paint (FirstPaintProbe)
// A refused second launch reads none of them and sets nothing up.
class SimulatorApp final : public MainApp
{
public:
    SimulatorApp();
    ~SimulatorApp() override;

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;

private:
    std::unique_ptr<SimulatedHardware> hardware;
    std::unique_ptr<DumpReportWriter> report;
    std::unique_ptr<WindowLog> windowLog;
    std::unique_ptr<FirstPaintProbe> firstPaint;
};
