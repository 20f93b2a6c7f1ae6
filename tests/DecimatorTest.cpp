#include "Decimator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

std::vector<float> sine(double hz, int rate, double seconds, double amplitude = 0.5)
{
    std::vector<float> samples(static_cast<size_t>(rate * seconds));
    for (size_t n = 0; n < samples.size(); ++n)
        samples[n] = static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * static_cast<double>(n) / rate));
    return samples;
}

std::vector<float> decimated(const std::vector<float>& input, int rate, size_t block)
{
    Decimator decimator(rate);
    std::vector<float> out;
    for (size_t at = 0; at < input.size(); at += block)
        decimator.feed(input.data() + at, std::min(block, input.size() - at), out);
    decimator.finish(out);
    return out;
}

// The amplitude of a steady sine in the middle of the samples.
double amplitude(const std::vector<float>& samples)
{
    double sum = 0;
    const size_t from = samples.size() / 4;
    const size_t to = samples.size() * 3 / 4;
    for (size_t n = from; n < to; ++n)
        sum += static_cast<double>(samples[n]) * samples[n];
    return std::sqrt(2 * sum / static_cast<double>(to - from));
}

double decibels(double ratio)
{
    return 20 * std::log10(ratio);
}

} // namespace

// Every tone a detector listens for keeps its level; what would fold onto them is gone.
TEST(Decimator, TonesPassAliasesDoNot)
{
    for (const int rate : {11025, 16000, 22050, 44100, 48000}) {
        for (const double hz : {459.0, 697.0, 1209.0, 1633.0, 2135.0, 2600.0, 2700.0}) {
            const double level = decibels(amplitude(decimated(sine(hz, rate, 1), rate, 4096)) / 0.5);
            EXPECT_NEAR(level, 0.0, 0.05) << hz << " Hz at " << rate;
        }
        for (const double hz : {5300.0, 6000.0, 7400.0, 9000.0, 15000.0}) {
            if (hz >= rate / 2.0)
                continue;
            const double level = decibels(amplitude(decimated(sine(hz, rate, 1), rate, 4096)) / 0.5);
            EXPECT_LT(level, -55.0) << hz << " Hz at " << rate;
        }
    }
}

// One output sample for every 1/8000 s of input, the same whatever blocks the input came in, and
// a tone's start where it was: the detectors' times stay right.
TEST(Decimator, LengthBlocksAndTiming)
{
    const int rate = 44100;
    std::vector<float> input(static_cast<size_t>(rate) / 10, 0.0f); // 100 ms of silence, then a tone
    const std::vector<float> tone = sine(1000, rate, 0.2);
    input.insert(input.end(), tone.begin(), tone.end());
    const std::vector<float> whole = decimated(input, rate, input.size());
    EXPECT_NEAR(static_cast<double>(whole.size()), input.size() * 8000.0 / rate, 1.0);
    for (const size_t block : {size_t{1}, size_t{7}, size_t{256}, size_t{4099}})
        EXPECT_EQ(decimated(input, rate, block), whole) << block;
    size_t first = 0;
    while (first < whole.size() && std::abs(whole[first]) < 0.05)
        ++first;
    EXPECT_NEAR(static_cast<double>(first) / 8000, 0.100, 0.0005);
    EXPECT_EQ(decimated(input, 8000, 100), input); // already at the rate: as it is
}
