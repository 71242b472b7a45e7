#include "app/sim/SimulatedHardware.h"

SimulatedHardware::SimulatedHardware(bool attachController,
                                     const SimulatedController::UpgradeBehaviour& upgradeBehaviour)
{
    if (!attachController)
        return;
    controller = std::make_unique<SimulatedController>(ports);
    controller->setUpgradeBehaviour(upgradeBehaviour);
}

SimulatedHardware::~SimulatedHardware() = default;
