/*
 * Three mapping commands that end in a device or a file: send loads a mapping file and sends its
 * dump to an output port, export writes that dump as a MIDI file, and decode reads such a MIDI
 * file back into a mapping file. Each takes two positionals, stops at the first failure and
 * returns the exit code that console.fail gives it. Files are written through writeOutput, which
 * treats "-" as standard output by way of a temporary file, and only after checkWritable has
 * refused a folder.
 */
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/MappingLoad.h"
#include "cli/PortChoice.h"
#include "device/DumpMidiFile.h"
#include "device/MapRecord.h"
#include "device/MappingDump.h"
#include "device/MappingFile.h"

#include <functional>

namespace Commands
{
namespace
{
// An output file may be replaced, a folder may not.
int checkWritable(const juce::String& path, const Console& console)
{
    // Standard output is never checked, and a path that does not exist yet passes too, since it is
    // not a folder.
    if (!Arguments::isStandardOutput(path) && Arguments::file(path).isDirectory())
        return console.fail(ExitCode::cannotWrite, path + ": is a folder");
    return ExitCode::ok;
}

// Writes through `write` into the file at `path`, or, for "-", into a temporary file that is then
// copied to standard output, so that a failed write leaves nothing half-written in either.
int writeOutput(const juce::String& path, const Console& console,
                const std::function<bool(const juce::File&)>& write)
{
    // For a named file, the result of write alone decides the exit code.
    if (!Arguments::isStandardOutput(path))
        return write(Arguments::file(path)) ? ExitCode::ok
                                            : console.fail(ExitCode::cannotWrite, path + ": cannot write");

    // The temporary file is deleted when this object goes out of scope, on every return below.
    const juce::TemporaryFile temporary;
    juce::MemoryBlock written;
    // Only a write that succeeded and can also be read back reaches standard output; otherwise
    // nothing at all is printed.
    if (!write(temporary.getFile()) || !temporary.getFile().loadFileAsData(written))
        return console.fail(ExitCode::cannotWrite, "-: cannot write the standard output");
    console.out.write(static_cast<const char*>(written.getData()),
                      static_cast<std::streamsize>(written.getSize()));
    console.out.flush();
    // good() also reflects a failure of the write or the flush above, for example a closed pipe.
    return console.out.good() ? ExitCode::ok
                              : console.fail(ExitCode::cannotWrite, "-: cannot write the standard output");
}
} // namespace

int send(const CommandLine& line, const Console& console)
{
    const auto& path = line.positionals()[0];
    const auto& port = line.positionals()[1];

    // An empty map that loadMapping replaces with the file's; it is used only when loading
    // succeeded.
    CtMap map{juce::ValueTree()};
    // loadMapping returns 0 on success, so any other value is already an exit code whose message
    // has been printed.
    if (const auto code = loadMapping(path, console, map))
        return code;

    auto& system = MidiPorts::system();
    // The port is found before the product id is chosen, because productId is given the port's own
    // name.
    const auto output = PortChoice::find(system, PortChoice::Direction::output, port);
    if (!output.found())
        return console.fail(ExitCode::badPort, output.problem);

    int pid = 0;
    if (const auto chosen = Arguments::productId(line, output.name, true, pid); chosen.failed())
        return console.fail(ExitCode::usage, "send: " + chosen.getErrorMessage());

    // output.index refers to the list of names that PortChoice::find read.
    const auto out = system.openOutput(output.index);
    if (out == nullptr)
        return console.fail(ExitCode::badPort, output.name + ": could not open device");

    MappingDump::send(*out, pid, map.getCtMode());
    return ExitCode::ok;
}

int exportDump(const CommandLine& line, const Console& console)
{
    const auto& path = line.positionals()[0];
    const auto& target = line.positionals()[1];

    int pid = 0;
    // There is no port in this command, so productId is given an empty name.
    if (const auto chosen = Arguments::productId(line, {}, true, pid); chosen.failed())
        return console.fail(ExitCode::usage, "export: " + chosen.getErrorMessage());
    // Checked before the mapping is read, so binary MIDI data is never written to a terminal.
    if (Arguments::isStandardOutput(target) && console.outIsTerminal)
        return console.fail(
            ExitCode::cannotWrite,
            "-: not writing a MIDI file to a terminal; redirect the output or give a file name");

    CtMap map{juce::ValueTree()};
    if (const auto code = loadMapping(path, console, map))
        return code;
    // The input is loaded first, so a bad mapping file is reported before an unwritable target.
    if (const auto code = checkWritable(target, console))
        return code;

    // The mode is taken out of the map so that the lambda captures two ints by value.
    const auto mode = map.getCtMode();
    return writeOutput(target, console,
                       [pid, mode](const juce::File& file) { return DumpMidiFile::write(file, pid, mode); });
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

    // The dump numbers modes from 1 and CtMode ids from 0: modeIndex 1 gives id 0, while 0 or
    // anything above numModes gives an id outside the range and is refused.
    const auto modeId = dump.modeIndex - 1;
    if (modeId < 0 || modeId >= CtMode::numModes)
        return console.fail(ExitCode::badInput,
                            path + ": not a mapping dump: unknown mode " + juce::String(dump.modeIndex));

    // The record parts of the dump are turned back into a mapping under that mode; an invalid tree
    // means they fit no mapping.
    const auto map = MapRecord::read(dump.piano, dump.suExPiMo, dump.ud, CtMode(modeId));
    if (!map.isValid())
        return console.fail(ExitCode::badInput, path + ": not a mapping dump: its record fits no mapping");

    if (const auto code = checkWritable(target, console))
        return code;
    // map is captured by reference, which holds because writeOutput calls the lambda before it
    // returns.
    return writeOutput(target, console,
                       [&map](const juce::File& output) { return MappingFile::write(map, output); });
}
} // namespace Commands
