#pragma once

#include "SoundClock.h"

// The threads' clock (Threads::now and its sleeps) counted in frames, for an output that has
// no sound clock of its own.
class SleeperClock final : public SoundClock {
public:
    int64_t frame() override;
    void waitForFrame(int64_t target, const std::atomic<bool>* cancelled) override;
};
