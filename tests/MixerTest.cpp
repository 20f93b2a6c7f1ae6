#include "Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

std::shared_ptr<const int16_t[]> samples(const std::vector<int16_t>& values)
{
    std::shared_ptr<int16_t[]> data(new int16_t[values.size()]);
    std::copy(values.begin(), values.end(), data.get());
    return data;
}

std::vector<int16_t> render(Mixer& mixer, int frames)
{
    std::vector<int16_t> out(static_cast<size_t>(frames), 12345);
    mixer.render(out.data(), frames);
    return out;
}

} // namespace

TEST(Mixer, SilenceWhenNothingPlays)
{
    Mixer mixer;
    const Mixer::VoiceId ready = mixer.addVoice(samples({1000, 2000}), 2);
    ASSERT_NE(ready, Mixer::kNoVoice);
    EXPECT_EQ(render(mixer, 600), std::vector<int16_t>(600, 0)); // added but never played
    EXPECT_FALSE(mixer.isActive());
}

TEST(Mixer, LoopsWithoutAGapAcrossCalls)
{
    Mixer mixer;
    const Mixer::VoiceId voice = mixer.addVoice(samples({1, 2, 3}), 3);
    mixer.setLoops(voice, -1);
    mixer.play(voice);
    EXPECT_EQ(render(mixer, 7), (std::vector<int16_t>{1, 2, 3, 1, 2, 3, 1}));
    EXPECT_EQ(render(mixer, 4), (std::vector<int16_t>{2, 3, 1, 2}));
    EXPECT_TRUE(mixer.isActive());
}

TEST(Mixer, FiniteLoopsEndInSilence)
{
    Mixer mixer;
    const Mixer::VoiceId voice = mixer.addVoice(samples({5, 6}), 2);
    mixer.setLoops(voice, 1); // plays twice
    mixer.play(voice);
    EXPECT_EQ(render(mixer, 6), (std::vector<int16_t>{5, 6, 5, 6, 0, 0}));
    EXPECT_FALSE(mixer.isActive());
}

TEST(Mixer, VoicesAddUpAndSaturate)
{
    Mixer mixer;
    const Mixer::VoiceId a = mixer.addVoice(samples({30000, -30000, 100}), 3);
    const Mixer::VoiceId b = mixer.addVoice(samples({30000, -30000, -300}), 3);
    mixer.setLoops(a, -1);
    mixer.setLoops(b, -1);
    mixer.play(a);
    mixer.play(b);
    EXPECT_EQ(render(mixer, 3), (std::vector<int16_t>{32767, -32768, -200}));
}

// A stop fades out over a few milliseconds instead of cutting the wave: no click.
TEST(Mixer, StopFadesOutThenFallsSilent)
{
    Mixer mixer;
    const Mixer::VoiceId voice = mixer.addVoice(samples(std::vector<int16_t>(100, 10000)), 100);
    mixer.setLoops(voice, -1);
    mixer.play(voice);
    render(mixer, 10);
    mixer.stop(voice);
    const std::vector<int16_t> out = render(mixer, Mixer::kFadeFrames + 50);
    EXPECT_EQ(out.front(), 10000);
    EXPECT_TRUE(std::is_sorted(out.begin(), out.begin() + Mixer::kFadeFrames, std::greater<>()));
    EXPECT_LE(out[Mixer::kFadeFrames - 1], 10000 / Mixer::kFadeFrames + 1);
    EXPECT_TRUE(std::all_of(out.begin() + Mixer::kFadeFrames, out.end(), [](int16_t s) { return s == 0; }));
    EXPECT_FALSE(mixer.isActive());
}

TEST(Mixer, RemovedVoiceFadesBeforeItsSlotIsReused)
{
    Mixer mixer;
    std::weak_ptr<const int16_t[]> watched;
    {
        auto data = samples(std::vector<int16_t>(10, 8000));
        watched = data;
        const Mixer::VoiceId voice = mixer.addVoice(std::move(data), 10);
        mixer.setLoops(voice, -1);
        mixer.play(voice);
        mixer.remove(voice);
    }
    EXPECT_FALSE(watched.expired()); // the audio thread may still be reading it
    EXPECT_TRUE(mixer.isActive());
    const std::vector<int16_t> out = render(mixer, Mixer::kFadeFrames + 10);
    EXPECT_EQ(out.front(), 8000);
    EXPECT_EQ(out.back(), 0);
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

TEST(Mixer, CountsOnsetsOncePerPlay)
{
    Mixer mixer;
    const Mixer::VoiceId voice = mixer.addVoice(samples({1, 2}), 2);
    mixer.setLoops(voice, -1);
    EXPECT_EQ(mixer.onsetCount(), 0u);
    mixer.play(voice);
    render(mixer, 3);
    render(mixer, 3);
    EXPECT_EQ(mixer.onsetCount(), 1u);
}
