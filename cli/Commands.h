/*
 * Declares one entry per companion command. Each takes the line already parsed against its
 * command's Syntax and the console to write on, and returns the exit code.
 */
#pragma once

#include "cli/CommandLine.h"
#include "cli/Console.h"

// The companion's commands; each returns its exit code.
namespace Commands
{
int ports(const CommandLine& line, const Console& console);
int send(const CommandLine& line, const Console& console);
int exportDump(const CommandLine& line, const Console& console);
int decode(const CommandLine& line, const Console& console);
int check(const CommandLine& line, const Console& console);
int upgrade(const CommandLine& line, const Console& console);
int monitor(const CommandLine& line, const Console& console);
} // namespace Commands
