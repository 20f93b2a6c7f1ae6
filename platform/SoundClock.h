#pragma once

#include <atomic>
#include <cstdint>

// The sound's own clock, counted in frames at 44100 Hz. Sequences place every start and stop on
// it, so what is heard never depends on when a thread happened to run.
class SoundClock {
public:
    static constexpr int kFramesPerSecond = 44100;

    virtual ~SoundClock() = default;

    // The first frame that a sound started now can still land on.
    virtual int64_t frame() = 0;
    // Blocks until frame() has reached the target. Returns early once *cancelled is set.
    virtual void waitForFrame(int64_t target, const std::atomic<bool>* cancelled = nullptr) = 0;
    // Frames past frame() that a listener has not heard yet: a sound server's buffer. Whatever
    // must wait until a sound is out (releasing the radio) waits this much longer.
    virtual int64_t framesUnheard() { return 0; }
    // A sequence counts on the clock running even while nothing sounds. Calls pair up.
    virtual void keepRunning() {}
    virtual void letRest() {}

    static int64_t framesFor(double seconds);
};
