#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Tells which signalling frequencies a one-second buffer holds. An independent check of the
// synthesis: it measures power with the Goertzel filter instead of trusting the tone tables.
class ToneProbe {
public:
    // The candidates whose power is at least a tenth of the strongest one's, ascending.
    // Empty for a silent buffer.
    static std::vector<int> frequenciesIn(const std::vector<int16_t>& samples);
    // The same among the given candidates: another standard's tones lie too close to DTMF's to
    // tell apart in one probe.
    static std::vector<int> frequenciesIn(const std::vector<int16_t>& samples, std::span<const int> candidates);
    static double powerAt(const std::vector<int16_t>& samples, double frequency, double sampleRate);
};
