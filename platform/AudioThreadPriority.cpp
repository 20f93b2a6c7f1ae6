#include "AudioThreadPriority.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// Below the sound servers' own threads (PipeWire takes 88, PulseAudio 5 and up), above ordinary
// work: the server stays in charge, the feeder comes right after it.
constexpr int kRealtimePriority = 4;

} // namespace

pid_t AudioThreadPriority::currentThread()
{
    return static_cast<pid_t>(syscall(SYS_gettid));
}

bool AudioThreadPriority::raise(pid_t tid, std::string& outcome)
{
    sched_param param{};
    param.sched_priority = kRealtimePriority;
    // Reset on fork: a child of the sound thread must not inherit the right to starve the machine.
    if (sched_setscheduler(tid, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0) {
        outcome = "real-time";
        return true;
    }
    const int realtimeError = errno;
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), -20) == 0) {
        outcome = "nice -20";
        return true;
    }
    outcome = std::string("neither real-time nor a higher priority: ") + std::strerror(realtimeError);
    return false;
}
