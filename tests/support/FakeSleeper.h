#pragma once

#include "Sleeper.h"

#include <condition_variable>
#include <mutex>
#include <vector>

// A clock that only moves when someone sleeps on it. Sleeps are recorded; in gated mode each
// sleep also waits until the test lets it go, so a test can act between two steps of a worker.
class FakeSleeper final : public Sleeper {
public:
    explicit FakeSleeper(bool gated = false, double start = 1000.0);

    void sleepForTimeInterval(double seconds) override;
    double now() override;

    std::vector<double> sleeps() const;
    // Gated mode: blocks until the count-th sleep (from 1) has begun.
    void waitForSleep(size_t count);
    // Gated mode: lets every sleep begun so far, and all later ones, go.
    void releaseAll();
    // Gated mode: lets sleeps go up to and including the count-th.
    void releaseUpTo(size_t count);

private:
    mutable std::mutex lock_;
    std::condition_variable changed_;
    const bool gated_;
    size_t released_ = 0;
    bool open_ = false;
    double now_;
    std::vector<double> sleeps_;
};
