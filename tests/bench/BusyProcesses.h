#pragma once

#include <csignal>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

// CPU-bound processes beside a benchmark (`yes > /dev/null`), one per core of a two-core
// machine's worth. They end with the object, when the benchmark dies, and at the latest after
// `limitSeconds`.
class BusyProcesses
{
public:
    BusyProcesses(int count, unsigned limitSeconds)
    {
        for (int i = 0; i < count; ++i)
        {
            const auto pid = fork();
            if (pid == 0)
            {
                prctl(PR_SET_PDEATHSIG, SIGKILL);
                alarm(limitSeconds);
                const int null = open("/dev/null", O_WRONLY);
                dup2(null, STDOUT_FILENO);
                execl("/usr/bin/yes", "yes", static_cast<char*>(nullptr));
                _exit(127);
            }
            if (pid > 0)
                pids.push_back(pid);
        }
    }

    ~BusyProcesses()
    {
        for (const auto pid : pids)
            kill(pid, SIGKILL);
        for (const auto pid : pids)
            waitpid(pid, nullptr, 0);
    }

    BusyProcesses(const BusyProcesses&) = delete;
    BusyProcesses& operator=(const BusyProcesses&) = delete;

private:
    std::vector<pid_t> pids;
};
