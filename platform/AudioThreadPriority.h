#pragma once

#include <sys/types.h>

#include <string>

// The thread that feeds the sound server must run when the server asks, however busy the
// machine: a few milliseconds' delay is a gap in a tone. It asks for real-time scheduling, then
// for the highest ordinary priority, whichever the system allows.
class AudioThreadPriority {
public:
    enum class Got { RealTime, HighestNice, Nothing };
    struct Outcome {
        Got got = Got::Nothing;
        int error = 0; // why real-time scheduling was refused
    };

    // Raises the calling thread. A few system calls and no allocation: the sound callback calls
    // it on its first period.
    static Outcome raiseCurrentThread();
    // What the thread got, or why it got nothing, for the log.
    static std::string describe(Outcome outcome);
    // The calling thread's id.
    static pid_t currentThread();
};
