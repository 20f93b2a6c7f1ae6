/*
 * Checks DtmfDetector against generated DTMF signals. A table of sending conditions (sample rate,
 * frequency offsets, twist, key and gap lengths, drop-outs, noise and level) lists the keys each
 * must yield, with an empty result where the keys must be rejected. Further tests show that tones
 * which form no key give nothing, that the block size leaves the events unchanged, and that each
 * key's start and length come out within a few milliseconds. hear feeds the samples in blocks and
 * calls finish, so a key still sounding at the end is reported too.
 */
#include "CaseName.h"
#include "DtmfDetector.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using TestSignals::DtmfSending;
constexpr const char* kKeys = TestSignals::kDtmfKeys;

// Feeds blocks of at most block samples, so the last one may be shorter, then calls finish once
// after all the input.
std::vector<DetectedEvent> hear(const std::vector<float>& samples, int rate, size_t block = 4096)
{
    DtmfDetector detector(rate);
    std::vector<DetectedEvent> events;
    for (size_t at = 0; at < samples.size(); at += block)
        detector.feed(samples.data() + at, std::min(block, samples.size() - at), events);
    detector.finish(events);
    return events;
}

std::string keysOf(const std::vector<DetectedEvent>& events)
{
    std::string keys;
    for (const DetectedEvent& event : events)
        keys += event.key;
    return keys;
}

// heard is what the detector must report for sent under the conditions in how; an empty string
// means none of the keys may be taken.
struct Case {
    const char* name;
    const char* sent;
    DtmfSending how;
    const char* heard;
};

// Every condition ITU-T Q.24 sets a receiver, on both sides of its limits, and what a receiver
// must not take for a key.
const Case kCases[] = {
    {"every key at 8 kHz", kKeys, {}, kKeys},
    {"every key at 44.1 kHz", kKeys, {.rate = 44100}, kKeys},
    {"every key at 48 kHz", kKeys, {.rate = 48000}, kKeys},
    {"every key at 16 kHz", kKeys, {.rate = 16000}, kKeys},
    {"both tones 1.5 % high", kKeys, {.lowOffset = 0.015, .highOffset = 0.015}, kKeys},
    {"both tones 1.5 % low", kKeys, {.lowOffset = -0.015, .highOffset = -0.015}, kKeys},
    {"low tone 3.5 % high", "159D", {.lowOffset = 0.035}, ""},
    {"low tone 3.5 % low", "159D", {.lowOffset = -0.035}, ""},
    {"high tone 3.5 % high", "159D", {.highOffset = 0.035}, ""},
    {"high tone 3.5 % low", "159D", {.highOffset = -0.035}, ""},
    {"twist +4 dB", kKeys, {.twist = 4}, kKeys},
    {"twist -8 dB", kKeys, {.level = -6, .twist = -8}, kKeys},
    {"40 ms keys", kKeys, {.tone = 0.040, .gap = 0.040}, kKeys},
    {"23 ms keys", "1234", {.tone = 0.023, .gap = 0.060}, ""},
    {"equal keys 40 ms apart", "5555", {.tone = 0.060, .gap = 0.040}, "5555"},
    {"a 10 ms drop-out in each key", "123", {.tone = 0.100, .dropout = 0.010}, "123"},
    {"15 dB signal to noise", kKeys, {.snr = 15}, kKeys},
    {"15 dB signal to noise at 44.1 kHz", kKeys, {.rate = 44100, .snr = 15}, kKeys},
    {"loud: -3 dBFS together", kKeys, {.level = -9, .twist = 0}, kKeys},
    {"quiet: 30 dB lower", kKeys, {.level = -39}, kKeys},
    {"quiet and noisy", kKeys, {.level = -39, .snr = 15}, kKeys},
};

class DtmfDetectorCases : public ::testing::TestWithParam<Case> {};

TEST_P(DtmfDetectorCases, HearsWhatAReceiverMust)
{
    const Case& c = GetParam();
    EXPECT_EQ(keysOf(hear(TestSignals::dtmf(c.sent, c.how), c.how.rate)), c.heard);
}

// Each instance is named after its case's description through caseName, so a failing case reads by
// its condition.
INSTANTIATE_TEST_SUITE_P(Q24, DtmfDetectorCases, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return caseName(info.param.name); });

// A single tone, two tones of one group, and noise alone are no key.
TEST(DtmfDetector, TonesThatAreNoKeyGiveNothing)
{
    // The buffer starts with 100 ms of silence, and add appends 200 ms of sound followed by 100 ms
    // of silence, keeping each burst apart.
    const int rate = 8000;
    std::vector<float> samples(static_cast<size_t>(rate) / 10);
    const auto add = [&](double f1, double f2) {
        for (int n = 0; n < rate / 5; ++n) {
            const double t = static_cast<double>(n) / rate;
            samples.push_back(static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * f1 * t)
                                                 + (f2 > 0 ? 0.3 * std::sin(2 * std::numbers::pi * f2 * t) : 0)));
        }
        samples.resize(samples.size() + static_cast<size_t>(rate) / 10);
    };
    // Single tones from each group, two tones from the same group (697 and 770 are both low, 1209
    // and 1477 both high) and a pair outside the DTMF set.
    add(697, 0);
    add(1336, 0);
    add(697, 770);
    add(1209, 1477);
    add(1000, 2000);
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.1);
    // Two seconds of Gaussian noise from a fixed seed, so the run is the same every time.
    for (int n = 0; n < rate * 2; ++n)
        samples.push_back(static_cast<float>(noise(random)));
    EXPECT_EQ(keysOf(hear(samples, rate)), "");
}

// The same input in blocks of any size gives the same events, to the sample.
TEST(DtmfDetector, BlockSizeChangesNothing)
{
    const DtmfSending how{.rate = 44100, .snr = 20};
    const std::vector<float> samples = TestSignals::dtmf("159#", how);
    const std::vector<DetectedEvent> whole = hear(samples, how.rate, samples.size());
    ASSERT_EQ(keysOf(whole), "159#");
    // Block sizes of one sample, an odd size, 441 (10 ms at 44.1 kHz) and a power of two must all
    // match the single-block run exactly.
    for (const size_t block : {size_t(1), size_t(7), size_t(441), size_t(1024)}) {
        const std::vector<DetectedEvent> parts = hear(samples, how.rate, block);
        ASSERT_EQ(parts.size(), whole.size()) << block;
        for (size_t i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(parts[i].start, whole[i].start) << block;
            EXPECT_EQ(parts[i].seconds, whole[i].seconds) << block;
        }
    }
}

// Each key is placed where it sounded and lasts as long, within a few milliseconds.
TEST(DtmfDetector, TellsWhenEachKeyStartsAndHowLongItLasts)
{
    const DtmfSending how{.rate = 44100, .tone = 0.070, .gap = 0.050};
    const std::vector<DetectedEvent> events = hear(TestSignals::dtmf("1234", how), how.rate);
    ASSERT_EQ(keysOf(events), "1234");
    for (size_t i = 0; i < events.size(); ++i) {
        // Key i starts after the leading gap plus i tone-and-gap periods: with 70 ms keys and 50
        // ms gaps, key 2 is expected at 0.05 + 2 × 0.12 = 0.29 s.
        EXPECT_NEAR(events[i].start, how.gap + i * (how.tone + how.gap), 0.004) << i;
        EXPECT_NEAR(events[i].seconds, how.tone, 0.004) << i;
    }
}

} // namespace
