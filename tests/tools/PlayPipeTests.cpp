// The simulated controller's play pipe: every line of a write is played, however many arrive in one
// read; a long sweep ends when the pipe is closed; a pipe that another user could open is refused.
#include "tools/simcontroller/PlayPipe.h"
#include "tools/simcontroller/SimulatedController.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct Counted final : juce::MidiInputCallback
{
    void handleIncomingMidiMessage(juce::MidiInput*, const juce::MidiMessage&) override { ++count; }
    // Atomic because the test polls the count while the MIDI callback increments it.
    std::atomic<int> count{0};
};

// Polls every 2 ms; the default limit of 10 s leaves room for the 200-message burst.
bool waitFor(const std::function<bool()>& condition, int timeoutMs = 10000)
{
    const auto deadline = juce::Time::getMillisecondCounter() + static_cast<juce::uint32>(timeoutMs);
    while (!condition())
    {
        if (juce::Time::getMillisecondCounter() >= deadline)
            return false;
        juce::Thread::sleep(2);
    }
    return true;
}

void writeAll(const juce::File& pipe, const std::string& text)
{
    // Opening a FIFO for writing with O_NONBLOCK fails when nothing has it open for reading, so
    // this also checks that PlayPipe opened it.
    const int fd = ::open(pipe.getFullPathName().toRawUTF8(), O_WRONLY | O_NONBLOCK);
    // A failed ASSERT here returns only from this helper; the test goes on, and its own waitFor
    // then fails.
    ASSERT_GE(fd, 0);
    // The whole text must go in one write call; the 200 short lines come to under 1500 bytes.
    ASSERT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

class PlayPipeTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.getFile().createDirectory());
        // The controller sends on this port, so each message it plays arrives at heard.
        input = ports.openInput(ports.inputNames().indexOf("Dravin 5 Quib"), heard);
        ASSERT_NE(input, nullptr);
        input->start();
    }

    juce::File path() const { return folder.getFile().getChildFile("play.pipe"); }

    juce::TemporaryFile folder;
    VirtualMidiPorts ports;
    // The controller is built on ports, which is therefore declared before it.
    SimulatedController controller{ports, "Dravin 5 Quib"};
    Counted heard;
    std::unique_ptr<MidiIn> input;
};

TEST_F(PlayPipeTest, PlaysEveryLineOfOneWrite)
{
    PlayPipe pipe(path(), controller);
    ASSERT_TRUE(pipe.isOpen());
    std::string lines;
    // i % 128 keeps every position in 0..127.
    for (int i = 0; i < 200; ++i)
        lines += "mod " + std::to_string(i % 128) + "\n";
    // A line cut in two by the write's end is played once its end comes.
    writeAll(path(), lines + "mod 1");
    EXPECT_TRUE(waitFor([&] { return heard.count == 200; })) << heard.count << " of 200 played";
    // This completes the unterminated "mod 1" into "mod 100", the 201st message.
    writeAll(path(), "00\n");
    EXPECT_TRUE(waitFor([&] { return heard.count == 201; })) << heard.count << " of 201 played";
}

TEST_F(PlayPipeTest, ALongSweepEndsWhenThePipeCloses)
{
    auto pipe = std::make_unique<PlayPipe>(path(), controller);
    ASSERT_TRUE(pipe->isOpen());
    // Two messages a minute apart.
    writeAll(path(), "mod sweep 2 120000\n");
    ASSERT_TRUE(waitFor([&] { return heard.count == 1; }));

    // JUCE would give up on the thread after 2 s and kill it; it ends as soon as it is told.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    // Destroying the pipe must stop its thread mid-sweep in under a second, and the second message
    // must never be sent.
    pipe.reset();
    EXPECT_LT(juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
    EXPECT_EQ(heard.count, 1);
}

TEST_F(PlayPipeTest, OnlyAPipeOfThisUserAloneIsUsed)
{
    // Each case builds what sits at the path before a PlayPipe opens it, and used is the isOpen
    // the case expects.
    const struct
    {
        const char* name;
        std::function<void(const char*)> make;
        bool used;
    } cases[] = {
        {"nothing there: made", [](const char*) {}, true},
        {"a pipe 0600",
         [](const char* p)
         {
             ::mkfifo(p, 0600);
             ::chmod(p, 0600);
         },
         true},
        {"a pipe 0620",
         [](const char* p)
         {
             ::mkfifo(p, 0600);
             ::chmod(p, 0620);
         },
         false},
        {"a pipe 0604",
         [](const char* p)
         {
             ::mkfifo(p, 0600);
             ::chmod(p, 0604);
         },
         false},
        {"a pipe 0660",
         [](const char* p)
         {
             ::mkfifo(p, 0600);
             ::chmod(p, 0660);
         },
         false},
        {"a regular file", [](const char* p) { ::close(::open(p, O_CREAT | O_WRONLY, 0600)); }, false},
        {"a link to a pipe 0600",
         [this](const char* p)
         {
             // The link points at a pipe with mode 0600, yet it is refused, since the path itself
             // is not a pipe.
             const auto target = folder.getFile().getChildFile("target.pipe").getFullPathName();
             ::mkfifo(target.toRawUTF8(), 0600);
             ::symlink(target.toRawUTF8(), p);
         },
         false},
    };
    for (const auto& c : cases)
    {
        c.make(path().getFullPathName().toRawUTF8());
        {
            // The inner scope closes the pipe before the path is unlinked.
            const PlayPipe pipe(path(), controller);
            EXPECT_EQ(pipe.isOpen(), c.used) << c.name;
        }
        ::unlink(path().getFullPathName().toRawUTF8());
        // Only the link case makes target.pipe; removing it lets the next case start from an empty
        // folder.
        folder.getFile().getChildFile("target.pipe").deleteFile();
    }
}
} // namespace
