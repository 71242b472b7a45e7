#pragma once

#include "app/MainApp.h"
#include "app/sim/DumpReportWriter.h"
#include "app/sim/EditorLog.h"
#include "app/sim/FirstPaintProbe.h"
#include "app/sim/SimulatedHardware.h"
#include "app/sim/WindowLog.h"
#include "app/sim/WizardLog.h"

// The program on simulated hardware: a hardware-free demo, and what the on-screen tests drive.
// It runs under a name of its own, so that it neither collides with nor hands over to a running
// copy of the real program, and keeps its settings apart from the real program's, by default in
// the folder "Dravin Quib Tesk Simulator" of the user's application data (~/.config on Linux).
// Unlike the real program it reads these environment variables, all optional:
//   TESK_SETTINGS_ROOT  a folder that takes the place of the simulator's settings folder
//   TESK_SIM_NO_DEVICE  "1": no controller is attached
//   TESK_SIM_UNPLUGGED  "1": the controller starts unplugged (SIGUSR2 plugs it in, SIGUSR1
//                       unplugs it, at any time)
//   TESK_SIM_NO_PORT_WATCH  "1": the editor looks at the MIDI outputs only when a command runs,
//                       never on its own (for the idle benchmark)
//   TESK_SIM_UPGRADE_FAULT  how the controller misbehaves in upgrade mode, e.g.
//                       "silent-at-write:5" (parseUpgradeFault lists them)
//   TESK_SIM_REPORT     a JSON file with every dump the controller received (DumpReport), kept
//                       up to date after each dump and written once more at quit
//   TESK_WINDOW_LOG     a file that gets a line for every window on screen and painted (WindowLog)
//   TESK_FIRST_PAINT    a file that gets the time of the main window's first paint (FirstPaintProbe)
//   TESK_SIM_PLAY       a named pipe through which the controller's controls are played
//                       (PlayPipe), e.g. `echo "mod 100" > PIPE`
//   TESK_EDITOR_LOG     a file that gets a line whenever the editor's line of what the controller
//                       sends, its selection or its listening changes (EditorLog)
//   TESK_WIZARD_LOG     a file that gets a line whenever the firmware wizard's title, heading or
//                       fourth step changes (WizardLog)
//   TESK_UPGRADE_LOCK   a name of its own for the machine's upgrade lock, shared with the companion's
//                       simulator build given the same
//   TESK_INSTANCE_NAME  a name of its own for the single instance (InstanceHandOver), followed by
//                       "-instance-" and the user's id
// A later launch that hands over to the running simulator reads none but the last and sets
// nothing up.
class SimulatorApp final : public MainApp
{
public:
    SimulatorApp();
    ~SimulatorApp() override;

    // The name of the single instance and of the hand-over to a running simulator.
    const juce::String getApplicationName() override;

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;

private:
    std::unique_ptr<SimulatedHardware> hardware;
    std::unique_ptr<DumpReportWriter> report;
    std::unique_ptr<WindowLog> windowLog;
    std::unique_ptr<FirstPaintProbe> firstPaint;
    std::unique_ptr<EditorLog> editorLog;
    std::unique_ptr<WizardLog> wizardLog;
};
