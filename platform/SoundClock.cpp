#include "SoundClock.h"

#include <algorithm>
#include <cmath>

int64_t SoundClock::framesFor(double seconds)
{
    // Past a day an interval is nonsense; a negative or NaN one is nothing.
    if (!(seconds > 0.0))
        return 0;
    return std::llround(std::min(seconds, 86400.0) * kFramesPerSecond);
}
