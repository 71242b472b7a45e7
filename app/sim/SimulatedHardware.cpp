#include "app/sim/SimulatedHardware.h"

SimulatedHardware::SimulatedHardware(bool attachController)
{
    if (attachController)
        controller = std::make_unique<SimulatedController>(ports);
}

SimulatedHardware::~SimulatedHardware() = default;
