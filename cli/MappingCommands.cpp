#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/MappingLoad.h"
#include "device/DumpMidiFile.h"
#include "device/MapRecord.h"
#include "device/MappingDump.h"
#include "device/MappingFile.h"

namespace Commands
{
namespace
{
// An output file may be replaced, a folder may not.
int checkWritable(const juce::String& path, const Console& console)
{
    if (Arguments::file(path).isDirectory())
        return console.fail(ExitCode::cannotWrite, path + ": is a folder");
    return ExitCode::ok;
}
} // namespace

int send(const CommandLine& line, const Console& console)
{
    const auto& path = line.positionals()[0];
    const auto& port = line.positionals()[1];

    CtMap map{juce::ValueTree()};
    if (const auto code = loadMapping(path, console, map))
        return code;

    auto& system = MidiPorts::system();
    const auto index = system.outputNames().indexOf(port, false);
    if (index < 0)
        return console.fail(ExitCode::badPort, port + ": device does not exist");

    int pid = 0;
    if (const auto chosen = Arguments::productId(line, port, true, pid); chosen.failed())
        return console.fail(ExitCode::usage, chosen.getErrorMessage());

    const auto out = system.openOutput(index);
    if (out == nullptr)
        return console.fail(ExitCode::badPort, port + ": could not open device");

    MappingDump::send(*out, pid, map.getCtMode());
    return ExitCode::ok;
}

int exportDump(const CommandLine& line, const Console& console)
{
    const auto& path = line.positionals()[0];
    const auto& target = line.positionals()[1];

    int pid = 0;
    if (const auto chosen = Arguments::productId(line, {}, true, pid); chosen.failed())
        return console.fail(ExitCode::usage, chosen.getErrorMessage());

    CtMap map{juce::ValueTree()};
    if (const auto code = loadMapping(path, console, map))
        return code;
    if (const auto code = checkWritable(target, console))
        return code;

    if (!DumpMidiFile::write(Arguments::file(target), pid, map.getCtMode()))
        return console.fail(ExitCode::cannotWrite, target + ": cannot write");
    return ExitCode::ok;
}

int decode(const CommandLine& line, const Console& console)
{
    const auto& path = line.positionals()[0];
    const auto& target = line.positionals()[1];

    const auto file = Arguments::file(path);
    if (!file.existsAsFile())
        return console.fail(ExitCode::badInput, path + ": no such file");

    DecodedDump dump;
    if (const auto read = DumpMidiFile::read(file, dump); read.failed())
        return console.fail(ExitCode::badInput, path + ": not a mapping dump: " + read.getErrorMessage());

    const auto modeId = dump.modeIndex - 1;
    if (modeId < 0 || modeId >= CtMode::numModes)
        return console.fail(ExitCode::badInput,
                            path + ": not a mapping dump: unknown mode " + juce::String(dump.modeIndex));

    const auto map = MapRecord::read(dump.piano, dump.suExPiMo, dump.ud, CtMode(modeId));
    if (!map.isValid())
        return console.fail(ExitCode::badInput, path + ": not a mapping dump: its record fits no mapping");

    if (const auto code = checkWritable(target, console))
        return code;
    if (!MappingFile::write(map, Arguments::file(target)))
        return console.fail(ExitCode::cannotWrite, target + ": cannot write");
    return ExitCode::ok;
}
} // namespace Commands
