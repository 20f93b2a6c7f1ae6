#pragma once

#include <functional>

class Sleeper;

class Threads {
public:
    // Starts a thread that nobody joins.
    static void detachNewThread(std::function<void()> body);

    // A negative or NaN interval returns at once.
    static void sleepForTimeInterval(double seconds);
    static double now();

    // nullptr restores the system clock.
    static void setSleeper(Sleeper* sleeper);
};
