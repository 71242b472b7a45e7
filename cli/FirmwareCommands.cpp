/*
 * Runs tesk check. The product id comes from --pid only, since productId fails without it when the
 * port name is empty. Then come the file's existence and ImageCheck. A name warning is printed,
 * but the exit code stays 0.
 */
#include "cli/Arguments.h"
#include "cli/Commands.h"
#include "cli/ExitCode.h"
#include "cli/ImageCheck.h"

namespace Commands
{
int check(const CommandLine& line, const Console& console)
{
    const auto& path = line.positionals()[0];

    int pid = 0;
    if (const auto chosen = Arguments::productId(line, {}, false, pid); chosen.failed())
        return console.fail(ExitCode::usage, "check: " + chosen.getErrorMessage());

    const auto file = Arguments::file(path);
    if (!file.existsAsFile())
        return console.fail(ExitCode::badInput, path + ": no such file");

    if (const auto checked = ImageCheck::check(file, pid, file.getFileName()); checked.failed())
        return console.fail(ExitCode::failed, path + ": " + checked.getErrorMessage());
    if (const auto warning = ImageCheck::nameWarning(pid, file.getFileName()); warning.isNotEmpty())
        console.warn(path + ": " + warning);
    return ExitCode::ok;
}
} // namespace Commands
