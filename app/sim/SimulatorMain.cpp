#include "app/sim/SimulatorApp.h"

// The simulator build's entry: the same program on simulated hardware.
START_JUCE_APPLICATION(SimulatorApp)
