#pragma once

#include "CallCheck.h"

#include <cstdint>
#include <string>

class SoundClock;

// Hears each call the engine sends, told on the call's worker thread: a call heard back and
// judged (CallChecker), or a test's record of the order of things.
class CallWitness {
public:
    // What the engine knows of a call when it has ended.
    struct Sent {
        bool sent = false;     // false when nothing went out: the radio could not be keyed
        int64_t lastFrame = 0; // where the last tone ends, on the clock's frames
        SoundClock* clock = nullptr;
    };

    virtual ~CallWitness() = default;
    // Before anything of the call sounds or keys the radio. It may wait (an input to open): the
    // call's first tone waits with it. from names who asked for the call.
    virtual void callStarting(CallCheck check, const std::string& from) = 0;
    virtual void callEnded(const Sent& sent) = 0;
};
