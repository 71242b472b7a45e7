/*
 * Loads a mapping file for the commands: the path must name an existing regular file whose content
 * MappingFile::read accepts, and the map is then written into the device record, so later steps
 * that read the record see this assignment.
 */
#include "cli/MappingLoad.h"

#include "cli/Arguments.h"
#include "cli/ExitCode.h"
#include "device/MapRecord.h"
#include "device/MappingFile.h"
#include "device/RegularFile.h"
#include "model/DeviceRecord.h"

namespace Commands
{
int loadMapping(const juce::String& path, const Console& console, CtMap& map)
{
    const auto file = Arguments::file(path);
    // Existence and regularity are tested apart, so a missing path and a folder or device get
    // different messages.
    if (!file.exists())
        return console.fail(ExitCode::badInput, path + ": no such file");
    if (!RegularFile::isRegular(file))
        return console.fail(ExitCode::badInput, path + ": not a regular file");

    const auto tree = MappingFile::read(file);
    if (!tree.isValid())
        return console.fail(ExitCode::badInput,
                            path + ": could not load mapping data: not a complete mapping file");

    map = CtMap(tree);
    MapRecord::write(map);
    return ExitCode::ok;
}
} // namespace Commands
