#pragma once

#include <sys/types.h>

#include <string>

// The thread that feeds the sound server must run when the server asks, however busy the
// machine: a few milliseconds' delay is a gap in a tone. It asks for real-time scheduling, then
// for the highest ordinary priority, whichever the system allows.
class AudioThreadPriority {
public:
    // Raises the thread `tid` of this process. Says what it got, or why it got nothing.
    static bool raise(pid_t tid, std::string& outcome);
    // The calling thread's id, as raise() takes it.
    static pid_t currentThread();
};
