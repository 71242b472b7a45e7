#pragma once

// JUCE gathers an incoming SysEx in a buffer that grows until its end byte comes, telling the
// input's callback how far it has got. An input whose SysEx grows past this is closed and opened
// again, which frees that buffer: a device that never ends one cannot fill memory.
namespace SysExLimit
{
constexpr int maxBytes = 1 << 20;
} // namespace SysExLimit
