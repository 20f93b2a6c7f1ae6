#pragma once

#include <functional>

// SIGINT and SIGTERM as requests to leave, so that a program can end what sounds with a fade
// instead of being cut off. Call before any other thread starts: the signals are then taken by
// one thread of their own, which calls onSignal with each signal's number. A second signal
// while the first is handled ends the process at once with 128 + the signal.
class QuitSignals {
public:
    static void watch(std::function<void(int signal)> onSignal);
    // Runs before a second signal ends the process, for what must not be left behind.
    static void atForcedExit(void (*lastWish)());
};
