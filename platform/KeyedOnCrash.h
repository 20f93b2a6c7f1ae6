#pragma once

#include <atomic>

// The transmitter that is keyed now, for a process that crashes or is forced out: it tries to
// release it on the way. Best effort only, but a transmitter left keyed blocks the channel for
// everyone until someone walks to the radio. One line is keyed at a time.
class KeyedOnCrash {
public:
    using Release = void (*)(void* line);
    struct Line {
        Release release;
        void* line;
    };

    // The line is keyed from now on (catching the fatal signals from the first time on).
    static void keyed(const Line& line);
    // The line is released: forgotten, unless another has been keyed since.
    static void released(const Line& line);
    // Releases whichever line is keyed, once.
    static void releaseNow();

    // Moves the line through `set` (true once it took), with the crash path kept up to date: a
    // line that may be keyed is never forgotten, and a release that may not have taken is tried
    // once more on the way out.
    template <typename Set>
    static bool setKeyed(const Line& line, bool keyed, Set set)
    {
        if (!keyed)
            released(line);
        if (!set()) {
            if (!keyed)
                KeyedOnCrash::keyed(line);
            return false;
        }
        if (keyed)
            KeyedOnCrash::keyed(line);
        return true;
    }
};
