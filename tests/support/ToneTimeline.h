#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A tone as heard in a rendering: the frame its fade-in begins on, the frame its fade-out begins
// on (so end - start is its length as a receiver measures it), and the frequencies it holds.
struct HeardTone {
    int64_t start;
    int64_t end;
    std::vector<int> frequencies;
};

// Finds every tone of a rendering to the frame. Each tone must be the synthesised tone of the
// frequencies found in it, started at phase 0 and faded in and out linearly over the mixer's
// fade; a tone that starts where another stops must crossfade with it. Anything else, or a tone
// shorter than about 30 ms, is reported in error and ends the search.
class ToneTimeline {
public:
    // Without candidates: the DTMF, ZVEI-1 and call tones.
    static std::vector<HeardTone> measure(const std::vector<int16_t>& frames, float gain, std::string& error,
                                          const std::vector<int>& candidates = {});
};
