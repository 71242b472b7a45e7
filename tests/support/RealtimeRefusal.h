#pragma once

#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <iterator>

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

// Makes the kernel refuse the call that sets a thread's time slice (sched_setattr) to the calling
// thread and to the threads it starts afterwards, as a kernel older than 6.12 refuses it in
// effect. It cannot be undone: call it on a thread of the test's own that ends.
inline bool refuseTimeSlicesOnThisThread()
{
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_sched_setattr, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
    };
    const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}
