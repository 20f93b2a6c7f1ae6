#pragma once

// The clock that sequence steps are timed with. Tests substitute one that records.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleepForTimeInterval(double seconds) = 0;
    // Seconds on a monotonic clock with an arbitrary origin.
    virtual double now() = 0;
};
