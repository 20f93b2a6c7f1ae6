/*
 * Counts Threads::now seconds as rounded frames and sleeps off the frames still ahead; a target
 * already passed returns at once, and the cancel flag is not read.
 */
#include "SleeperClock.h"

#include "Threads.h"

#include <cmath>

int64_t SleeperClock::frame()
{
    return std::llround(Threads::now() * kFramesPerSecond);
}

void SleeperClock::waitForFrame(int64_t target, const std::atomic<bool>*)
{
    const int64_t ahead = target - frame();
    if (ahead > 0)
        Threads::sleepForTimeInterval(static_cast<double>(ahead) / kFramesPerSecond);
}
