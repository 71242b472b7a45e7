#pragma once

#include <juce_core/juce_core.h>

#include <sys/types.h>

// The firmware server of the tests: tools/fwserver/fwserver.py on 127.0.0.1 with a port of its
// own, serving the files of a fresh folder (and, by path prefix, its broken answers). Started by
// the constructor, which waits until it listens; ended by the destructor. If the test process dies,
// the server sees its standard input close and ends as well.
class LoopbackFirmwareServer
{
public:
    enum class Scheme
    {
        http,
        https // with a self-signed certificate that no client trusts
    };

    explicit LoopbackFirmwareServer(Scheme scheme = Scheme::http);
    ~LoopbackFirmwareServer();

    LoopbackFirmwareServer(const LoopbackFirmwareServer&) = delete;
    LoopbackFirmwareServer& operator=(const LoopbackFirmwareServer&) = delete;

    bool isListening() const { return port > 0; }

    // "http://127.0.0.1:<port>/" (or https).
    juce::URL baseUrl() const;

    // Puts a file where the server serves it as "/<name>".
    void addFile(const juce::String& name, const juce::MemoryBlock& content) const;
    void addFile(const juce::String& name, const juce::String& content) const;

    // The paths requested so far, in order.
    juce::StringArray requestedPaths() const;

    // A loopback address where nothing listens any more.
    static juce::URL closedPortUrl();

private:
    void start(Scheme scheme);
    void stop();

    juce::File workFolder;
    juce::File servedFolder;
    juce::String scheme;
    pid_t child = -1;
    int stdinOfChild = -1;
    int port = 0;
};
