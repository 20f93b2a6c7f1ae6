/*
 * Measures signalling tones with the Goertzel recurrence. powerAt() runs one filter over a whole
 * buffer. frequenciesIn() runs it for each candidate and keeps those within 10 dB of the
 * strongest.
 */
#include "ToneProbe.h"

#include <algorithm>
#include <cmath>

namespace {

// DTMF rows and columns, the ZVEI-1 tones with the repeat tone, and the two call tones.
constexpr int kCandidates[] = {697,  770,  852,  941,  1209, 1336, 1477, 1060, 1160, 1270, 1400,
                               1530, 1670, 1830, 2000, 2200, 2400, 2600, 1750, 2135};

} // namespace

double ToneProbe::powerAt(const std::vector<int16_t>& samples, double frequency, double sampleRate)
{
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / sampleRate);
    double previous = 0;
    double beforePrevious = 0;
    for (const int16_t sample : samples) {
        const double current = sample + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // This is the squared magnitude of the final filter state, the power of the one DFT bin at the
    // frequency. It grows with the buffer's length, so powers compare only within one buffer.
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}

std::vector<int> ToneProbe::frequenciesIn(const std::vector<int16_t>& samples)
{
    return frequenciesIn(samples, kCandidates);
}

std::vector<int> ToneProbe::frequenciesIn(const std::vector<int16_t>& samples, std::span<const int> candidates)
{
    // Without this check, a silent buffer would give every power 0, and since 0 >= 0 / 10 every
    // candidate would be reported.
    if (std::all_of(samples.begin(), samples.end(), [](int16_t sample) { return sample == 0; }))
        return {};
    std::vector<std::pair<int, double>> powers;
    double strongest = 0;
    for (const int frequency : candidates) {
        // The rate is fixed at 44100 Hz, whatever the buffer was rendered at.
        const double power = powerAt(samples, frequency, 44100.0);
        powers.emplace_back(frequency, power);
        strongest = std::max(strongest, power);
    }
    std::vector<int> found;
    for (const auto& [frequency, power] : powers) {
        if (power >= strongest / 10)
            found.push_back(frequency);
    }
    std::sort(found.begin(), found.end());
    return found;
}
