// Logs every X request that clients connecting after it make to the display in $DISPLAY, with
// the X RECORD extension, one line per event, until SIGTERM or SIGINT:
//
//     <wall-clock ms> started <client id base>
//     <wall-clock ms> request <client id base> <major opcode>
//     <wall-clock ms> died <client id base>
//
// The client id base is the first resource id of the client's connection (a window id with the
// low bits cleared). The on-screen tests use it to see which X requests a program makes and when.
//
//     tesk_xrequest_log <log file>

#include <X11/Xlib.h>
#include <X11/extensions/record.h>

#include <sys/select.h>

#include <chrono>
#include <csignal>
#include <cstdio>

namespace
{
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

long long wallClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

void logEvent(XPointer closure, XRecordInterceptData* data)
{
    auto* log = reinterpret_cast<std::FILE*>(closure);
    const auto now = wallClockMs();
    const auto client = static_cast<unsigned long>(data->id_base);

    switch (data->category)
    {
    case XRecordClientStarted:
        std::fprintf(log, "%lld started %#lx\n", now, client);
        break;
    case XRecordClientDied:
        std::fprintf(log, "%lld died %#lx\n", now, client);
        break;
    case XRecordFromClient:
        if (data->data_len > 0)
            std::fprintf(log, "%lld request %#lx %u\n", now, client, static_cast<unsigned>(data->data[0]));
        break;
    default:
        break;
    }
    std::fflush(log);
    XRecordFreeData(data);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <log file>\n", argv[0]);
        return 2;
    }

    // RECORD wants two connections: one to set the context up, one that the records arrive on.
    Display* control = XOpenDisplay(nullptr);
    Display* records = XOpenDisplay(nullptr);
    if (control == nullptr || records == nullptr)
    {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }

    int major = 0, minor = 0;
    if (XRecordQueryVersion(control, &major, &minor) == 0)
    {
        std::fprintf(stderr, "the display has no RECORD extension\n");
        return 1;
    }

    XRecordRange* range = XRecordAllocRange();
    range->core_requests.first = 1;
    range->core_requests.last = 127;
    range->ext_requests.ext_major.first = 128;
    range->ext_requests.ext_major.last = 255;
    range->ext_requests.ext_minor.first = 0;
    range->ext_requests.ext_minor.last = 255;
    range->client_started = True;
    range->client_died = True;

    XRecordClientSpec clients = XRecordFutureClients;
    const XRecordContext context = XRecordCreateContext(control, 0, &clients, 1, &range, 1);
    XFree(range);
    if (context == 0)
    {
        std::fprintf(stderr, "cannot create a RECORD context\n");
        return 1;
    }
    XSync(control, False);

    std::FILE* log = std::fopen(argv[1], "w");
    if (log == nullptr)
    {
        std::perror(argv[1]);
        return 1;
    }

    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);

    if (XRecordEnableContextAsync(records, context, logEvent, reinterpret_cast<XPointer>(log)) == 0)
    {
        std::fprintf(stderr, "cannot enable the RECORD context\n");
        return 1;
    }

    // Wait on the connection with a timeout, so a stop signal is noticed within 100 ms.
    const int fd = ConnectionNumber(records);
    while (stopRequested == 0)
    {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval timeout{0, 100000};
        if (select(fd + 1, &readable, nullptr, nullptr, &timeout) > 0)
            XRecordProcessReplies(records);
    }

    XRecordDisableContext(control, context);
    XRecordFreeContext(control, context);
    XSync(control, False);
    std::fclose(log);
    XCloseDisplay(records);
    XCloseDisplay(control);
    return 0;
}
