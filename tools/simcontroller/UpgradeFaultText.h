#pragma once

#include "tools/simcontroller/SimulatedController.h"

#include <optional>

// Reads a description of how a simulated controller misbehaves in upgrade mode (the simulator
// build's TESK_SIM_UPGRADE_FAULT). Items, separated by commas:
//   silent-at-connect, silent-at-erase, silent-at-reset, silent-at-write:N
//       no acknowledgement from that packet on (N counts write packets from 0)
//   drop-ack-at-connect, drop-ack-at-erase, drop-ack-at-reset, drop-ack-at-write:N
//       that one packet goes unacknowledged
//   vanish-after-write:N    the ports go after write packet N is acknowledged
//   answer-late:MS          every acknowledgement comes MS milliseconds late
// Nothing for a text it does not understand; an empty text is a well-behaved controller.
std::optional<SimulatedController::UpgradeBehaviour> parseUpgradeFault(const juce::String& text);
