#pragma once

#include "DetectedEvent.h"
#include "ToneSegmenter.h"

#include <vector>

// The call tones that open a repeater: 1750 Hz (radios send 1736 Hz too) and 2135 Hz, held for
// 300 ms or more, told when they end, with their length.
class CallToneDecoder {
public:
    static constexpr double kTones[] = {1750, 2135};

    void add(const ToneSegmenter::Tone& tone, std::vector<DetectedEvent>& events) const;
};
