#pragma once

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

// Makes the system refuse realtime scheduling to threads that the calling thread starts, for the
// lifetime of the object, as it refuses a user outside the audio group: no realtime priority
// limit for the process, and the calling thread without the capability that overrides it (root
// has it). Both come back afterwards.
class ScopedRealtimeRefusal
{
public:
    ScopedRealtimeRefusal()
    {
        getrlimit(RLIMIT_RTPRIO, &previousLimit);
        const rlimit none{0, previousLimit.rlim_max};
        setrlimit(RLIMIT_RTPRIO, &none);

        capabilitiesRead = syscall(SYS_capget, &header, capabilities) == 0;
        if (capabilitiesRead)
        {
            auto lowered = header;
            __user_cap_data_struct without[2] = {capabilities[0], capabilities[1]};
            without[0].effective &= ~(1u << CAP_SYS_NICE);
            syscall(SYS_capset, &lowered, without);
        }
    }

    ~ScopedRealtimeRefusal()
    {
        if (capabilitiesRead)
        {
            auto restored = header;
            syscall(SYS_capset, &restored, capabilities);
        }
        setrlimit(RLIMIT_RTPRIO, &previousLimit);
    }

    ScopedRealtimeRefusal(const ScopedRealtimeRefusal&) = delete;
    ScopedRealtimeRefusal& operator=(const ScopedRealtimeRefusal&) = delete;

private:
    rlimit previousLimit{};
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct capabilities[2]{};
    bool capabilitiesRead = false;
};
