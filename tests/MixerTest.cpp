#include "Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kFade = Mixer::kFadeFrames;
constexpr int16_t kLevel = 10000;

std::shared_ptr<const int16_t[]> samples(const std::vector<int16_t>& values)
{
    std::shared_ptr<int16_t[]> data(new int16_t[values.size()]);
    std::copy(values.begin(), values.end(), data.get());
    return data;
}

Mixer::VoiceId steady(Mixer& mixer, int16_t level = kLevel)
{
    const Mixer::VoiceId voice = mixer.addVoice(samples(std::vector<int16_t>(1000, level)), 1000);
    mixer.setLoops(voice, -1);
    return voice;
}

// Renders in blocks of the given size, as an audio callback would.
std::vector<int16_t> render(Mixer& mixer, int frames, int block = Mixer::kPeriodFrames)
{
    std::vector<int16_t> out(static_cast<size_t>(frames), 12345);
    for (int at = 0; at < frames; at += block)
        mixer.render(out.data() + at, std::min(block, frames - at));
    return out;
}

std::vector<int16_t> sine(int frequency, double amplitude)
{
    std::vector<int16_t> values(44100);
    for (size_t n = 0; n < values.size(); ++n)
        values[n] = static_cast<int16_t>(amplitude * std::sin(2 * M_PI * frequency * static_cast<double>(n) / 44100));
    return values;
}

struct Placement {
    const char* name;
    int64_t renderedFirst; // frames rendered before the events are placed
    int64_t at;
    int64_t length;        // the start's own length, or kEndless
    int64_t stopAt;        // a separate stop, or kEndless for none
    int64_t expectedStart; // where it must sound from
    int64_t expectedEnd;   // where its fade-out must begin
};

class MixerPlacement : public ::testing::TestWithParam<Placement> {};

} // namespace

// A tone placed from S to E is silent up to S, at half level at S + F/2, at full level from
// S + F to E, at half level again at E + F/2 and silent from E + F: it measures E - S long,
// wherever the block edges fall.
TEST_P(MixerPlacement, SoundsOnExactlyItsFrames)
{
    const Placement& p = GetParam();
    for (const int block : {Mixer::kPeriodFrames, 1, 100, 1024}) {
        SCOPED_TRACE(block);
        Mixer mixer;
        const Mixer::VoiceId voice = steady(mixer);
        render(mixer, static_cast<int>(p.renderedFirst), block);
        EXPECT_EQ(mixer.play(voice, p.at, p.length), p.expectedStart);
        if (p.stopAt != Mixer::kEndless)
            mixer.stop(voice, p.stopAt);
        const int64_t origin = p.renderedFirst;
        const std::vector<int16_t> out = render(mixer, 4096, block);
        const auto at = [&](int64_t frame) { return out[static_cast<size_t>(frame - origin)]; };
        const int64_t start = p.expectedStart;
        const int64_t end = p.expectedEnd;
        for (int64_t frame = origin; frame <= start; ++frame)
            ASSERT_EQ(at(frame), 0) << "frame " << frame;
        EXPECT_EQ(at(start + kFade / 2), kLevel / 2);
        EXPECT_EQ(at(start + kFade), kLevel);
        EXPECT_EQ(at(end), kLevel);
        EXPECT_LT(at(end + 1), kLevel);
        EXPECT_EQ(at(end + kFade / 2), kLevel / 2);
        EXPECT_GT(at(end + kFade - 1), 0);
        for (int64_t frame = end + kFade; frame < origin + 4096; ++frame)
            ASSERT_EQ(at(frame), 0) << "frame " << frame;
        EXPECT_FALSE(mixer.isActive());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Events, MixerPlacement,
    ::testing::Values(
        Placement{"InsideABlock", 0, 300, 1000, Mixer::kEndless, 300, 1300},
        Placement{"AcrossBlockEdges", 0, 250, 1031, Mixer::kEndless, 250, 1281},
        Placement{"OnABlockEdge", 512, 768, 512, Mixer::kEndless, 768, 1280},
        // Started late, because the frame had been rendered: it sounds now, for its whole length.
        Placement{"LateStartKeepsItsLength", 700, 100, 1000, Mixer::kEndless, 700, 1700},
        Placement{"EarlierStopWins", 0, 300, 3000, 1000, 300, 1000},
        Placement{"LaterStopLeavesTheLength", 0, 300, 1000, 2000, 300, 1300},
        Placement{"StopOnlyEndsAnEndlessSound", 0, 40, Mixer::kEndless, 900, 40, 900}),
    [](const auto& info) { return std::string(info.param.name); });

// Shorter than a fade: the tone never reaches full level, but it still measures E - S between its
// half-level points, and is gone one fade after its stop.
TEST(Mixer, StartAndStopInsideOneBlock)
{
    Mixer mixer;
    const Mixer::VoiceId voice = steady(mixer);
    mixer.play(voice, 300, 100); // frames 300 to 400 of the block from 256
    const std::vector<int16_t> out = render(mixer, 1024);
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + 301, [](int16_t s) { return s == 0; }));
    EXPECT_EQ(out[300 + kFade / 2], kLevel / 2);
    EXPECT_EQ(out[400 + kFade / 2], kLevel / 2);
    EXPECT_LT(*std::max_element(out.begin(), out.end()), kLevel);
    EXPECT_TRUE(std::all_of(out.begin() + 400 + kFade, out.end(), [](int16_t s) { return s == 0; }));
    EXPECT_FALSE(mixer.isActive());
}

TEST(Mixer, SilenceWhenNothingPlays)
{
    Mixer mixer;
    const Mixer::VoiceId ready = mixer.addVoice(samples({1000, 2000}), 2);
    ASSERT_NE(ready, Mixer::kNoVoice);
    EXPECT_EQ(render(mixer, 600), std::vector<int16_t>(600, 0)); // added but never played
    EXPECT_FALSE(mixer.isActive());
    EXPECT_EQ(mixer.clock(), 600);
}

TEST(Mixer, StoppedOnOrBeforeItsStartNeverSounds)
{
    Mixer mixer;
    const Mixer::VoiceId early = steady(mixer);
    const Mixer::VoiceId now = steady(mixer);
    mixer.play(early, 500, 1000);
    mixer.stop(early, 400);
    mixer.play(now, Mixer::kNow);
    mixer.stop(now, Mixer::kNow);
    EXPECT_FALSE(mixer.isActive());
    EXPECT_EQ(render(mixer, 2000), std::vector<int16_t>(2000, 0));
    EXPECT_EQ(mixer.onsetCount(), 0u);
}

// When one tone stops on the frame where the next starts, the two crossfade: the sum never
// exceeds the louder tone's own peak, so a sequence at a gain of 0.5 or less never clips.
TEST(Mixer, CrossfadeStaysWithinTheLouderPeak)
{
    const struct {
        int first;
        int second;
        double amplitude;
    } cases[] = {{1060, 2600, 26213}, {2400, 2600, 26213}, {1530, 1530, 32767}, {697, 1477, 20000}};
    for (const auto& c : cases) {
        Mixer mixer;
        const Mixer::VoiceId a = mixer.addVoice(samples(sine(c.first, c.amplitude)), 44100);
        const Mixer::VoiceId b = mixer.addVoice(samples(sine(c.second, c.amplitude)), 44100);
        mixer.setLoops(a, -1);
        mixer.setLoops(b, -1);
        mixer.play(a, 100, 1764);
        mixer.play(b, 1864, 1764);
        const std::vector<int16_t> out = render(mixer, 4096);
        const int peak = std::abs(static_cast<int>(*std::max_element(out.begin(), out.end(), [](int16_t l, int16_t r) {
            return std::abs(static_cast<int>(l)) < std::abs(static_cast<int>(r));
        })));
        EXPECT_LE(peak, static_cast<int>(c.amplitude)) << c.first << " then " << c.second;
        EXPECT_GT(peak, static_cast<int>(c.amplitude * 0.99)) << c.first << " then " << c.second;
    }
}

TEST(Mixer, SteadyVoiceAtFullLevelUntilStopped)
{
    Mixer mixer;
    const Mixer::VoiceId voice = mixer.addVoice(samples({1000, 2000, 3000}), 3);
    mixer.setLoops(voice, -1);
    mixer.play(voice);
    render(mixer, 3 * 74); // past the fade-in, back at the first sample
    EXPECT_EQ(render(mixer, 7), (std::vector<int16_t>{1000, 2000, 3000, 1000, 2000, 3000, 1000}));
    EXPECT_EQ(render(mixer, 4), (std::vector<int16_t>{2000, 3000, 1000, 2000}));
    EXPECT_TRUE(mixer.isActive());
}

TEST(Mixer, FiniteLoopsEndInSilence)
{
    Mixer mixer;
    const Mixer::VoiceId voice = steady(mixer);
    mixer.setLoops(voice, 1); // plays twice
    mixer.play(voice, 0);
    const std::vector<int16_t> out = render(mixer, 2500);
    EXPECT_EQ(out[1999], kLevel);
    EXPECT_TRUE(std::all_of(out.begin() + 2000, out.end(), [](int16_t s) { return s == 0; }));
    EXPECT_FALSE(mixer.isActive());
}

TEST(Mixer, VoicesAddUpAndSaturate)
{
    Mixer mixer;
    const Mixer::VoiceId a = mixer.addVoice(samples({30000, -30000, 100}), 3);
    const Mixer::VoiceId b = mixer.addVoice(samples({30000, -30000, -300}), 3);
    mixer.setLoops(a, -1);
    mixer.setLoops(b, -1);
    mixer.play(a, 0);
    mixer.play(b, 0);
    render(mixer, 3 * kFade);
    EXPECT_EQ(render(mixer, 3), (std::vector<int16_t>{32767, -32768, -200}));
}

// A player let go while its tone still has frames to sound: the tone keeps them, then its slot
// is reclaimed. One with nothing to end it fades out at once.
TEST(Mixer, RemovedVoiceEndsAsToldBeforeItsSlotIsReused)
{
    Mixer mixer;
    std::weak_ptr<const int16_t[]> watched;
    {
        auto data = samples(std::vector<int16_t>(10, 8000));
        watched = data;
        const Mixer::VoiceId placed = mixer.addVoice(std::move(data), 10);
        mixer.setLoops(placed, -1);
        mixer.play(placed, 0, 1000);
        mixer.remove(placed);
    }
    const Mixer::VoiceId endless = steady(mixer, 100);
    mixer.play(endless, 0);
    mixer.remove(endless);
    EXPECT_FALSE(watched.expired()); // the audio thread may still be reading it
    const std::vector<int16_t> out = render(mixer, 1000 + kFade + 10);
    EXPECT_EQ(out[999], 8000);
    EXPECT_EQ(out[1000 + kFade], 0);
    EXPECT_FALSE(mixer.isActive());
    mixer.addVoice(samples({1}), 1); // reclaims finished slots, off the audio thread
    EXPECT_TRUE(watched.expired());
}

TEST(Mixer, FullMixerRefusesAndRecoversAfterRemoval)
{
    Mixer mixer;
    std::vector<Mixer::VoiceId> voices;
    for (int i = 0; i < Mixer::kMaxVoices; ++i)
        voices.push_back(mixer.addVoice(samples({1}), 1));
    EXPECT_EQ(std::count(voices.begin(), voices.end(), Mixer::kNoVoice), 0);
    EXPECT_EQ(mixer.addVoice(samples({1}), 1), Mixer::kNoVoice);
    mixer.remove(voices[7]);
    EXPECT_EQ(mixer.addVoice(samples({1}), 1), voices[7]);
    EXPECT_EQ(mixer.addVoice(nullptr, 1), Mixer::kNoVoice);
}

// The clock jumps over frames nobody heard while the device was closed; a start placed before
// the jump lands on the first frame heard, with its length.
TEST(Mixer, ClockAdvancedOverSilenceMovesLateStartsAlong)
{
    Mixer mixer;
    const Mixer::VoiceId voice = steady(mixer);
    mixer.play(voice, 100, 500);
    mixer.advanceClock(5000);
    mixer.advanceClock(10); // never backwards
    EXPECT_EQ(mixer.clock(), 5000);
    const std::vector<int16_t> out = render(mixer, 1000);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[kFade], kLevel);
    EXPECT_EQ(out[500], kLevel);
    EXPECT_EQ(out[500 + kFade], 0);
}

// A new stream's first frames are silence: a voice placed before the held frame, whether placed
// before or after the hold was set, starts on it with its whole length; one placed later keeps
// its frame.
TEST(Mixer, HeldStartsBeginOnTheHeldFrameWithTheirLength)
{
    struct Case {
        const char* name;
        bool placedFirst;
        int64_t at;
        int64_t expectedStart;
    };
    const Case cases[] = {
        {"placed, then held", true, 100, 1300},
        {"held, then placed", false, 100, 1300},
        {"placed after the hold", false, 2000, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mixer mixer;
        const Mixer::VoiceId voice = steady(mixer);
        if (c.placedFirst)
            mixer.play(voice, c.at, 500);
        mixer.holdStartsUntil(1300);
        mixer.holdStartsUntil(200); // never earlier
        if (!c.placedFirst)
            mixer.play(voice, c.at, 500);
        const std::vector<int16_t> out = render(mixer, 4000);
        const int64_t start = c.expectedStart;
        EXPECT_EQ(out[static_cast<size_t>(start - 1)], 0);
        EXPECT_EQ(out[static_cast<size_t>(start + kFade)], kLevel);
        EXPECT_EQ(out[static_cast<size_t>(start + 499)], kLevel);
        EXPECT_EQ(out[static_cast<size_t>(start + 500 + kFade)], 0);
    }
}

TEST(Mixer, CountsOnsetsOncePerPlay)
{
    Mixer mixer;
    const Mixer::VoiceId voice = mixer.addVoice(samples({1, 2}), 2);
    mixer.setLoops(voice, -1);
    EXPECT_EQ(mixer.onsetCount(), 0u);
    mixer.play(voice, 300);
    render(mixer, 256);
    EXPECT_EQ(mixer.onsetCount(), 0u); // not yet
    render(mixer, 256);
    render(mixer, 256);
    EXPECT_EQ(mixer.onsetCount(), 1u);
}
