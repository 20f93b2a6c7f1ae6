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

AudioThreadPriority::Outcome AudioThreadPriority::raiseCurrentThread()
{
    sched_param param{};
    param.sched_priority = kRealtimePriority;
    // Reset on fork: a child of the sound thread must not inherit the right to starve the machine.
    if (sched_setscheduler(0, SCHED_FIFO | SCHED_RESET_ON_FORK, &param) == 0)
        return {Got::RealTime, 0};
    const int realtimeError = errno;
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(currentThread()), -20) == 0)
        return {Got::HighestNice, realtimeError};
    return {Got::Nothing, realtimeError};
}

std::string AudioThreadPriority::describe(Outcome outcome)
{
    switch (outcome.got) {
    case Got::RealTime:
        return "real-time";
    case Got::HighestNice:
        return "nice -20";
    case Got::Nothing:
        break;
    }
    return std::string("neither real-time nor a higher priority: ") + std::strerror(outcome.error);
}
