#include "cli/MappingLoad.h"

#include "cli/Arguments.h"
#include "cli/ExitCode.h"
#include "device/MapRecord.h"
#include "device/MappingFile.h"
#include "model/DeviceRecord.h"

namespace Commands
{
int loadMapping(const juce::String& path, const Console& console, CtMap& map)
{
    const auto file = Arguments::file(path);
    if (!file.existsAsFile())
        return console.fail(ExitCode::badInput, path + ": no such file");

    const auto tree = MappingFile::read(file);
    if (!tree.isValid())
        return console.fail(ExitCode::badInput,
                            path + ": could not load mapping data: not a complete mapping file");

    map = CtMap(tree);
    restoreFactoryRecord();
    MapRecord::write(map, MapRecord::Scope::complete);
    return ExitCode::ok;
}
} // namespace Commands
