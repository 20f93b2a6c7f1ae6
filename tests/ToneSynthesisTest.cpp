/*
 * Tests the tone generators in ToneSynthesis. dualTone and singleTone fill a buffer rate frames
 * long, and the checks compare the samples with hand-worked values, with each other and, after
 * quantising to 16 bits through WavImage, with the scalar dualToneReference. Equal frequencies in
 * the reference stand for a single tone, which is how the fast single-tone path is held to the
 * same results.
 */
#include "ToneSynthesis.h"
#include "WavImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<float> dual(int32_t rate, int32_t f1, int32_t f2, float gain)
{
    // std::max keeps a negative rate from converting to a huge size_t; such a rate gives an empty
    // buffer.
    std::vector<float> samples(static_cast<size_t>(std::max(rate, 0)));
    ToneSynthesis::dualTone(samples.data(), rate, f1, f2, gain);
    return samples;
}

std::vector<float> single(int32_t rate, int32_t f, float gain)
{
    std::vector<float> samples(static_cast<size_t>(std::max(rate, 0)));
    ToneSynthesis::singleTone(samples.data(), rate, f, gain);
    return samples;
}

// Comparisons go through the same float-to-16-bit conversion the WAV image uses, so float
// differences that round to the same sample do not count.
std::vector<int16_t> quantised(const std::vector<float>& samples)
{
    std::vector<int16_t> result;
    for (const float sample : samples)
        result.push_back(WavImage::sampleFromFloat(sample));
    return result;
}

} // namespace

TEST(ToneSynthesis, DualToneAtTheDefaults)
{
    const std::vector<float> samples = dual(44100, 697, 1209, 0.4f);
    ASSERT_EQ(samples.size(), 44100u);
    EXPECT_EQ(samples[0], 0.0f);
    // Worked: 0.4 × (sin(2π·697·2/44100) + sin(2π·1209·2/44100)) = 0.4 × (0.1973 + 0.3377) ≈
    // 0.214.
    EXPECT_NEAR(samples[2], 0.214f, 0.0005f);
    const float peak = std::abs(*std::max_element(samples.begin(), samples.end(),
                                                  [](float a, float b) { return std::abs(a) < std::abs(b); }));
    // Each sine has amplitude gain, so their sum stays within 2 × 0.4 = 0.8; over a second the two
    // come near enough to peaking together to pass 0.79.
    EXPECT_LE(peak, 0.8f);
    EXPECT_GT(peak, 0.79f);
}

TEST(ToneSynthesis, SingleToneAtTheDefaults)
{
    const std::vector<float> samples = single(44100, 1750, 0.4f);
    EXPECT_EQ(samples[0], 0.0f);
    // Worked with twice the gain: 0.8 × sin(2π·1750/44100) = 0.8 × 0.2468 ≈ 0.197.
    EXPECT_NEAR(samples[1], 0.197f, 0.0005f);
    // Twice the gain: a single tone peaks as high as a dual tone.
    EXPECT_NEAR(*std::max_element(samples.begin(), samples.end()), 0.8f, 1e-3f);
}

TEST(ToneSynthesis, SilenceAndSignFollowGainAndFrequency)
{
    const std::vector<float> noGain = dual(44100, 697, 1209, 0.0f);
    EXPECT_TRUE(std::all_of(noGain.begin(), noGain.end(), [](float s) { return s == 0.0f; }));
    const std::vector<float> noFrequency = single(44100, 0, 0.4f);
    EXPECT_TRUE(std::all_of(noFrequency.begin(), noFrequency.end(), [](float s) { return s == 0.0f; }));

    const std::vector<int16_t> positive = quantised(single(44100, 1750, 0.4f));
    // Sine is odd, so a negated frequency negates every sample; the loop requires the 16-bit
    // values to be exact negatives, frame by frame.
    const std::vector<int16_t> negative = quantised(single(44100, -1750, 0.4f));
    for (size_t i = 0; i < positive.size(); ++i)
        ASSERT_EQ(negative[i], -positive[i]) << i;
}

TEST(ToneSynthesis, NoSamplesForARateBelowOne)
{
    float untouched = 42.0f;
    // A rate of zero or below writes nothing, so one float is enough as a buffer, and it must keep
    // its value.
    ToneSynthesis::dualTone(&untouched, 0, 697, 1209, 0.4f);
    ToneSynthesis::dualTone(&untouched, -44100, 697, 1209, 0.4f);
    EXPECT_EQ(untouched, 42.0f);
}

// The fast path must give the very 16-bit samples of the plain scalar loop, for every tone the
// program plays, at the rates and gains a user may choose, odd buffer lengths included.
TEST(ToneSynthesis, FastPathMatchesTheReferenceBitForBit)
{
    const std::vector<std::pair<int, int>> tones = {
        {697, 1209}, {697, 1336}, {697, 1477}, {770, 1209}, {770, 1336}, {770, 1477},
        {852, 1209}, {852, 1336}, {852, 1477}, {941, 1209}, {941, 1336}, {941, 1477},
        {1060, 1060}, {1160, 1160}, {1270, 1270}, {1400, 1400}, {1530, 1530}, {1670, 1670},
        {1830, 1830}, {2000, 2000}, {2200, 2200}, {2400, 2400}, {2600, 2600}, {1750, 1750},
        {2135, 2135}, {19999, 20000}, {-697, 1209},
    };
    // The buffer is rate frames long, so the rates also set the lengths, among them 7 frames, 1
    // frame and the odd 12345.
    const int rates[] = {44100, 48000, 8000, 22050, 96000, 12345, 7, 1};
    const float gains[] = {0.4f, 0.5f, 0.9f, 0.05f};
    int compared = 0;
    for (const auto& [f1, f2] : tones) {
        for (const int rate : rates) {
            for (const float gain : gains) {
                std::vector<float> reference(static_cast<size_t>(rate));
                ToneSynthesis::dualToneReference(reference.data(), rate, f1, f2, gain);
                // For a single tone the reference gets f1 == f2 and the fast side calls
                // singleTone, whose peak is twice the gain, like two equal sines added.
                const std::vector<float> fast = f1 == f2 ? single(rate, f1, gain) : dual(rate, f1, f2, gain);
                const std::vector<int16_t> expected = quantised(reference);
                const std::vector<int16_t> actual = quantised(fast);
                const auto mismatch = std::mismatch(expected.begin(), expected.end(), actual.begin());
                // Stops at the first differing frame and names the tone, rate, gain and frame, so
                // one fault does not report thousands of frames.
                ASSERT_TRUE(mismatch.first == expected.end())
                    << f1 << "+" << f2 << " Hz at " << rate << " Hz, gain " << gain << ": frame "
                    << (mismatch.first - expected.begin()) << " is " << *mismatch.second << ", not " << *mismatch.first;
                ++compared;
            }
        }
    }
    // 27 tone pairs × 8 rates × 4 gains = 864 comparisons; a lower count would mean a loop ran
    // short.
    EXPECT_EQ(compared, 27 * 8 * 4);
}

// Phases beyond the fast reduction's range still match, through the scalar path.
TEST(ToneSynthesis, HugeFrequenciesMatchTheReference)
{
    for (const int frequency : {40001, 400000, 2000000000}) {
        std::vector<float> reference(4410);
        ToneSynthesis::dualToneReference(reference.data(), 4410, frequency, frequency, 0.4f);
        // single is called at the rate 4410 as well, so both buffers are 4410 frames long and
        // compare frame for frame.
        EXPECT_EQ(quantised(single(4410, frequency, 0.4f)), quantised(reference)) << frequency;
    }
}
