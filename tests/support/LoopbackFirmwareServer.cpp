/*
 * Runs the firmware server script as a child python3 process and learns its port from a file the
 * script writes into the work folder. The constructor makes the served folder and starts the
 * child, then waits until the port file appears or the child exits; the destructor stops the child
 * and deletes the work folder. The child's standard input is the read end of a pipe whose write
 * end stays open in this object until stop. Served files, the port file and the request log all
 * live under the work folder, which requestedPaths reads.
 */
#include "tests/support/LoopbackFirmwareServer.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

// Passed to posix_spawnp so the child gets the test process's environment.
extern char** environ;

namespace
{
// Python starts slowly on a loaded machine; the server needs a fraction of this.
constexpr int startTimeoutMs = 30000;
constexpr int stopTimeoutMs = 5000;

bool hasExited(pid_t pid)
{
    int status = 0;
    // With WNOHANG this returns 0 while the child runs, and the pid once the child has ended and
    // been reaped.
    return waitpid(pid, &status, WNOHANG) == pid;
}

// Polls until `done` holds or the time runs out; true when it held.
template <typename Condition> bool waitFor(Condition done, int timeoutMs)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!done())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;
        juce::Thread::sleep(10);
    }
    return true;
}
} // namespace

LoopbackFirmwareServer::LoopbackFirmwareServer(Scheme schemeToServe)
    : workFolder(juce::File::createTempFile("fwserver")), servedFolder(workFolder.getChildFile("served")),
      scheme(schemeToServe == Scheme::https ? "https" : "http")
{
    // JUCE's createDirectory also creates the missing parent, so this makes the work folder as
    // well.
    servedFolder.createDirectory();
    start(schemeToServe);
}

LoopbackFirmwareServer::~LoopbackFirmwareServer()
{
    stop();
    workFolder.deleteRecursively();
}

void LoopbackFirmwareServer::start(Scheme schemeToServe)
{
    const auto portFile = workFolder.getChildFile("port");
    std::vector<std::string> args{
        "python3",     TESK_FWSERVER_SCRIPT,
        "--root",      servedFolder.getFullPathName().toStdString(),
        "--port-file", portFile.getFullPathName().toStdString(),
        "--log",       workFolder.getChildFile("requests.log").getFullPathName().toStdString()};
    if (schemeToServe == Scheme::https)
        args.emplace_back("--https");

    // The pointers refer into args' strings, so args must outlive the spawn call; the trailing
    // null ends the list.
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    int stdinPipe[2];
    // O_CLOEXEC keeps both ends out of the child, but the copy that dup2 makes on standard input
    // does not keep the flag, so the child inherits only that end. If pipe2 fails, child stays -1
    // and port 0, so isListening is false.
    if (pipe2(stdinPipe, O_CLOEXEC) != 0)
        return;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, stdinPipe[0], STDIN_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto spawned = posix_spawnp(&child, "python3", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Only the write end stays here; the child sees its input end when stop closes it or this
    // process dies.
    close(stdinPipe[0]);
    stdinOfChild = stdinPipe[1];

    if (spawned != 0)
    {
        child = -1;
        return;
    }

    bool exited = false;
    // The assignment runs only while the port file is absent, so exited is true only when the
    // child ended first. After a timeout with neither, the missing file reads as empty and the
    // port becomes 0.
    waitFor([&] { return portFile.existsAsFile() || (exited = hasExited(child)); }, startTimeoutMs);
    if (exited)
        child = -1;
    else
        port = portFile.loadFileAsString().trim().getIntValue();
}

void LoopbackFirmwareServer::stop()
{
    if (child > 0)
    {
        kill(child, SIGTERM);
        // The child gets five seconds to end on SIGTERM; then it is killed and a blocking waitpid
        // reaps it.
        if (!waitFor([this] { return hasExited(child); }, stopTimeoutMs))
        {
            kill(child, SIGKILL);
            waitpid(child, nullptr, 0);
        }
    }
    if (stdinOfChild >= 0)
        close(stdinOfChild);
}

juce::URL LoopbackFirmwareServer::baseUrl() const
{
    // With port 0, as after a failed start, the URL names port 0.
    return juce::URL(scheme + "://127.0.0.1:" + juce::String(port) + "/");
}

void LoopbackFirmwareServer::addFile(const juce::String& name, const juce::MemoryBlock& content) const
{
    servedFolder.getChildFile(name).replaceWithData(content.getData(), content.getSize());
}

void LoopbackFirmwareServer::addFile(const juce::String& name, const juce::String& content) const
{
    servedFolder.getChildFile(name).replaceWithText(content);
}

juce::StringArray LoopbackFirmwareServer::requestedPaths() const
{
    juce::StringArray paths;
    workFolder.getChildFile("requests.log").readLines(paths);
    paths.removeEmptyStrings();
    // Each log line keeps what follows its first "GET "; blank lines were dropped just before.
    for (auto& path : paths)
        path = path.fromFirstOccurrenceOf("GET ", false, false);
    return paths;
}

juce::URL LoopbackFirmwareServer::closedPortUrl()
{
    juce::StreamingSocket socket;
    // Port 0 lets the system pick a free port; once the listener closes, nothing listens there.
    socket.createListener(0, "127.0.0.1");
    const auto freedPort = socket.getBoundPort();
    socket.close();
    return juce::URL("http://127.0.0.1:" + juce::String(freedPort) + "/");
}
