/*
 * Tests how ToneEngine starts and stops held tones through the recording output that EngineFixture
 * provides: pressKey starts a dual tone, pressToneKey a single one, and releaseKey stops either.
 * The output records every player event in order, and the events helper drops Looped entries so
 * that expected lists hold only creation, play, stop and destruction. Cases also read back the
 * sample image handed to each player, and the log lines written when no player can be made.
 */
#include "EngineFixture.h"

namespace {

using Event = RecordingAudioOutput::Event;

class ToneControlTest : public EngineFixture {
protected:
    // Returns pairs of event and player index, in the order the output recorded them.
    std::vector<std::pair<Event, int>> events() const
    {
        std::vector<std::pair<Event, int>> result;
        for (const auto& entry : output.entries()) {
            if (entry.event != Event::Looped)
                result.emplace_back(entry.event, entry.player);
        }
        return result;
    }
};

} // namespace

TEST_F(ToneControlTest, StartSoundsUntilStop)
{
    engine->pressKey(697, 1209);
    EXPECT_TRUE(engine->isBusy());
    EXPECT_EQ(output.playedTones(), (std::vector<std::vector<int>>{{697, 1209}}));
    // The image holds as many frames as the sample rate, here 44100, and loops without end (-1)
    // until released.
    EXPECT_EQ(output.samples(0).size(), 44100u);
    EXPECT_EQ(output.loopsOf(0), -1);

    engine->releaseKey();
    EXPECT_FALSE(engine->isBusy());
    EXPECT_EQ(output.soundingCount(), 0);
    // A stopped player stays until the next start replaces it.
    EXPECT_EQ(events(), (std::vector<std::pair<Event, int>>{{Event::Created, 0}, {Event::Played, 0}, {Event::Stopped, 0}}));
}

TEST_F(ToneControlTest, StartWhileSoundingReplacesTheTone)
{
    engine->pressKey(697, 1209);
    engine->pressToneKey(1750);
    EXPECT_TRUE(engine->isBusy());
    EXPECT_EQ(output.soundingCount(), 1);
    // The new player is created before the old one stops, and the old one is destroyed only after
    // the new one plays, so exactly one player sounds afterwards.
    EXPECT_EQ(events(), (std::vector<std::pair<Event, int>>{{Event::Created, 0}, {Event::Played, 0}, {Event::Created, 1},
                                                            {Event::Stopped, 0}, {Event::Played, 1}, {Event::Destroyed, 0}}));
    EXPECT_EQ(output.playedTones().back(), std::vector<int>{1750});
}

TEST_F(ToneControlTest, EitherStopEndsEitherTone)
{
    // Every case stops with releaseKey; dual and single tones alternate twice, so each stop is
    // followed by a press of the other kind on the same engine.
    const struct {
        bool dual;
        void (ToneEngine::*stop)();
    } cases[] = {
        {true, &ToneEngine::releaseKey},
        {false, &ToneEngine::releaseKey},
        {true, &ToneEngine::releaseKey},
        {false, &ToneEngine::releaseKey},
    };
    for (const auto& c : cases) {
        if (c.dual)
            engine->pressKey(941, 1477);
        else
            engine->pressToneKey(2135);
        ((*engine).*c.stop)();
        EXPECT_FALSE(engine->isBusy());
        EXPECT_EQ(output.soundingCount(), 0);
    }
}

// A key pressed with nowhere to play is busy but silent; its release frees the engine.
TEST_F(ToneControlTest, StopsWithoutAToneOnlyClearTheFlag)
{
    // With the output unavailable no player is made, yet the press still marks the engine busy;
    // the second release on an already free engine leaves it free and records nothing.
    output.setAvailable(false);
    engine->pressKey(697, 1209);
    engine->waitForCalls();
    EXPECT_TRUE(engine->isBusy());
    engine->releaseKey();
    engine->releaseKey();
    EXPECT_FALSE(engine->isBusy());
    EXPECT_TRUE(output.entries().empty());
}

TEST_F(ToneControlTest, SampleRateAndGainShapeTheImage)
{
    // peakAtLeast and peakAtMost bound the largest absolute sample. At gain 0.4 a dual tone peaks
    // near 0.8 of full scale, capped by 0.8 × 32767 ≈ 26214; at 0.9 it would pass full scale, so
    // it must clip at 32767 and never wrap to the other sign.
    const struct {
        int32_t samplerate;
        float gain;
        size_t frames;
        int16_t peakAtLeast;
        int16_t peakAtMost;
    } cases[] = {
        {44100, 0.4f, 44100, 26000, 26214},
        {22050, 0.4f, 22050, 26000, 26214}, // loops every half second, an octave up
        {44100, 0.0f, 44100, 0, 0},         // silent, but a player all the same
        {44100, 0.9f, 44100, 32767, 32767}, // saturated, not wrapped
    };
    // Each press makes a new player, so the index counts up with the cases.
    int player = 0;
    for (const auto& c : cases) {
        engine->setSamplerate(c.samplerate);
        engine->setGain(c.gain);
        engine->pressKey(697, 1209);
        const std::vector<int16_t> samples = output.samples(player++);
        ASSERT_EQ(samples.size(), c.frames);
        int16_t peak = 0;
        bool wrapped = false;
        for (size_t i = 0; i < samples.size(); ++i) {
            peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(samples[i])));
            // Wrapping shows as a jump across nearly the whole range between neighbours.
            if (i > 0 && std::abs(samples[i] - samples[i - 1]) > 40000)
                wrapped = true;
        }
        EXPECT_GE(peak, c.peakAtLeast) << c.samplerate << " " << c.gain;
        EXPECT_LE(peak, c.peakAtMost) << c.samplerate << " " << c.gain;
        EXPECT_FALSE(wrapped);
        EXPECT_TRUE(engine->isBusy());
    }
}

// Whatever keeps a player from being made, the engine is busy but silent, says why, and the
// next stop frees it again.
TEST_F(ToneControlTest, NoPlayerLeavesTheEngineBusyAndSilent)
{
    // Each case keeps the player from being made in its own way, and the expected log line gives
    // the reason. For the largest rate the image needs 44 header bytes plus two per frame:
    // 2147483647 × 2 + 44 = 4294967338, more than 2^32.
    const struct {
        const char* name;
        int32_t samplerate;
        const char* outputFailure;
        const char* line;
    } cases[] = {
        {"the output refuses", 44100, "No room for another sound", "No room for another sound"},
        {"a rate below one", -8000, "", "Cannot make a sound of -8000 frames"},
        // Refused before synthesis, which would need 8 GB of samples.
        {"a rate too large for the image", 2147483647, "", "Error allocating 4294967338 bytes"},
    };
    for (const auto& c : cases) {
        for (const bool dual : {true, false}) {
            output.failWith(c.outputFailure);
            engine->setSamplerate(c.samplerate);
            // Cleared before each press so the check below sees only that press's one line.
            log.clear();
            if (dual)
                engine->pressKey(697, 1209);
            else
                engine->pressToneKey(1750);
            EXPECT_TRUE(engine->isBusy()) << c.name;
            EXPECT_EQ(output.playerCount(), 0) << c.name;
            EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.name;
            engine->releaseKey();
            EXPECT_FALSE(engine->isBusy()) << c.name;
        }
    }
}
