#include "EngineFixture.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <ostream>

namespace {

using Tones = std::vector<std::vector<int>>;
using Event = RecordingAudioOutput::Event;

constexpr double kStep = 0.07f; // the float settings, widened
constexpr double kZvei = 0.04f;
constexpr double kPause = 0.6f;
constexpr double kSilence = SonaroAppDelegate::kDtmfSilence;

void expectSleeps(const std::vector<double>& actual, const std::vector<double>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-6) << "sleep " << i;
}

std::vector<std::string> keyLines(const std::vector<std::string>& lines)
{
    std::vector<std::string> result;
    for (const std::string& line : lines) {
        if (line.rfind("DEBUG: now playing key char: ", 0) == 0)
            result.push_back(line.substr(29));
    }
    return result;
}

struct SequenceCase {
    const char* name;
    std::u16string keys;
    bool twice;
    Tones tones;
    std::vector<double> sleeps;
};

std::ostream& operator<<(std::ostream& out, const SequenceCase& c)
{
    return out << c.name;
}

class SequenceTest : public EngineFixture {
protected:
    explicit SequenceTest(bool gated = false)
        : EngineFixture(gated)
    {
    }

    void finish()
    {
        sleeper.releaseAll();
        engine->waitForSequences();
    }
};

class GatedSequenceTest : public SequenceTest {
protected:
    GatedSequenceTest()
        : SequenceTest(true)
    {
    }
};

class DtmfSequenceTest : public SequenceTest, public ::testing::WithParamInterface<SequenceCase> {};
class ZveiSequenceTest : public SequenceTest, public ::testing::WithParamInterface<SequenceCase> {};

} // namespace

TEST_P(DtmfSequenceTest, PlaysKeyByKey)
{
    const SequenceCase& c = GetParam();
    callDtmf(c.keys);
    engine->waitForSequences();
    EXPECT_EQ(output.playedTones(), c.tones);
    expectSleeps(sleeper.sleeps(), c.sleeps);
    EXPECT_FALSE(engine->isTonePlaying());
    EXPECT_EQ(output.soundingCount(), 0);
    // Every step says which character it plays, whether it sounds or not.
    EXPECT_EQ(log.lines().front(), "DEBUG: startDtmfTonePlayWithCall");
    EXPECT_EQ(keyLines(log.lines()).size(), c.keys.size());
}

INSTANTIATE_TEST_SUITE_P(
    Strings, DtmfSequenceTest,
    ::testing::Values(
        SequenceCase{"AllKeys", u"1*0#", false, {{697, 1209}, {941, 1209}, {941, 1336}, {941, 1477}},
                     {kStep, kSilence, kStep, kSilence, kStep, kSilence, kStep}},
        SequenceCase{"OneKey", u"#", false, {{941, 1477}}, {kStep}},
        // The silence between equal keys makes a receiver hear two digits.
        SequenceCase{"EqualKeys", u"55", false, {{770, 1336}, {770, 1336}}, {kStep, kSilence, kStep}},
        // A character without a key is a silent step, itself long enough as the silence.
        SequenceCase{"Comma", u"1,2", false, {{697, 1209}, {697, 1336}}, {kStep, kStep, kStep}},
        SequenceCase{"Letter", u"12A", false, {{697, 1209}, {697, 1336}}, {kStep, kSilence, kStep, kStep}},
        // U+0135 ends in the byte of "5" but is no key.
        SequenceCase{"NotAKey", u"\u0135", false, {}, {kStep}},
        SequenceCase{"Empty", u"", false, {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(ZveiSequenceTest, PlaysDigitByDigit)
{
    const SequenceCase& c = GetParam();
    callZvei(c.keys, c.twice);
    engine->waitForSequences();
    EXPECT_EQ(output.playedTones(), c.tones);
    expectSleeps(sleeper.sleeps(), c.sleeps);
    EXPECT_FALSE(engine->isTonePlaying());
    EXPECT_EQ(output.soundingCount(), 0);
    EXPECT_EQ(keyLines(log.lines()).size(), c.keys.size() * (c.twice ? 2 : 1));
}

// The repeat tone stands for the tone sent before it, as receivers decode it, and each pass
// stands on its own. ZVEI tones follow each other without a gap.
INSTANTIATE_TEST_SUITE_P(
    Codes, ZveiSequenceTest,
    ::testing::Values(
        SequenceCase{"Distinct", u"12345", false, {{1060}, {1160}, {1270}, {1400}, {1530}}, {kZvei, kZvei, kZvei, kZvei, kZvei}},
        SequenceCase{"Pair", u"11234", false, {{1060}, {2600}, {1160}, {1270}, {1400}}, {kZvei, kZvei, kZvei, kZvei, kZvei}},
        SequenceCase{"Runs", u"11100", false, {{1060}, {2600}, {1060}, {2400}, {2600}}, {kZvei, kZvei, kZvei, kZvei, kZvei}},
        SequenceCase{"AllEqual", u"55555", false, {{1530}, {2600}, {1530}, {2600}, {1530}}, {kZvei, kZvei, kZvei, kZvei, kZvei}},
        SequenceCase{"TwiceSameEnds", u"10001", true,
                     {{1060}, {2400}, {2600}, {2400}, {1060}, {1060}, {2400}, {2600}, {2400}, {1060}},
                     {kZvei, kZvei, kZvei, kZvei, kZvei, kPause, kZvei, kZvei, kZvei, kZvei, kZvei, kPause}},
        SequenceCase{"Twice", u"12345", true,
                     {{1060}, {1160}, {1270}, {1400}, {1530}, {1060}, {1160}, {1270}, {1400}, {1530}},
                     {kZvei, kZvei, kZvei, kZvei, kZvei, kPause, kZvei, kZvei, kZvei, kZvei, kZvei, kPause}},
        SequenceCase{"Star", u"1*2", false, {{1060}, {1160}}, {kZvei, kZvei, kZvei}},
        // Two equal characters without a tone: a silent step, then the repeat tone.
        SequenceCase{"Letters", u"AAA", false, {{2600}}, {kZvei, kZvei, kZvei}},
        SequenceCase{"EmptyOnce", u"", false, {}, {}},
        SequenceCase{"EmptyTwice", u"", true, {}, {kPause, kPause}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SequenceTest, FirstStepStopsTheToneThatSounds)
{
    engine->startZveiTonePlayWithFreq(1750); // a tone call still held
    callDtmf(u"1");
    engine->waitForSequences();
    const auto entries = output.entries();
    const auto stopped = std::find_if(entries.begin(), entries.end(),
                                      [](const auto& e) { return e.event == Event::Stopped && e.player == 0; });
    const auto next = std::find_if(entries.begin(), entries.end(),
                                   [](const auto& e) { return e.event == Event::Played && e.player == 1; });
    ASSERT_NE(stopped, entries.end());
    ASSERT_NE(next, entries.end());
    EXPECT_LT(stopped, next);
    expectSleeps(sleeper.sleeps(), {kSilence, kStep});
    EXPECT_EQ(output.playedTones(), (Tones{{1750}, {697, 1209}}));
}

TEST_F(GatedSequenceTest, SilentStepKeepsTheEngineBusy)
{
    callDtmf(u"12A");
    sleeper.releaseUpTo(3);
    sleeper.waitForSleep(4); // the letter's step
    EXPECT_TRUE(engine->isTonePlaying());
    EXPECT_EQ(output.soundingCount(), 0);
    finish();
    EXPECT_FALSE(engine->isTonePlaying());
}

TEST_F(GatedSequenceTest, StepChangeAppliesFromTheNextStep)
{
    callDtmf(u"123");
    sleeper.waitForSleep(1);
    engine->setDtmfTonePauseInterval(0.1f);
    finish();
    expectSleeps(sleeper.sleeps(), {kStep, kSilence, 0.1f, kSilence, 0.1f});
}

TEST_F(GatedSequenceTest, ZveiStepAndPauseChangesApplyWhenNextRead)
{
    callZvei(u"12", true);
    sleeper.waitForSleep(1);
    engine->setZveiTonePauseInterval(0.07f);
    engine->setZveiRepeatPauseInterval(0.2f);
    finish();
    expectSleeps(sleeper.sleeps(), {kZvei, 0.07f, 0.2f, 0.07f, 0.07f, 0.2f});
}

// A key released during a sequence silences that step only; the sequence plays on to its end.
TEST_F(GatedSequenceTest, StopFromTheMainThreadSilencesOneStep)
{
    callDtmf(u"123");
    sleeper.waitForSleep(1);
    engine->stopDtmfTonePlay();
    EXPECT_FALSE(engine->isTonePlaying());
    EXPECT_EQ(output.soundingCount(), 0);
    finish();
    EXPECT_EQ(output.playedTones(), (Tones{{697, 1209}, {697, 1336}, {697, 1477}}));
    // The step after the early stop already had its silence.
    expectSleeps(sleeper.sleeps(), {kStep, kStep, kSilence, kStep});
    EXPECT_FALSE(engine->isTonePlaying());
    EXPECT_EQ(output.soundingCount(), 0);
}

// While a stop has cleared the flag, a call starts a second worker; both run to their ends.
// The first one reads the newly stored string from its next step on.
TEST_F(GatedSequenceTest, SecondWorkerStartedInTheGapRunsBesideTheFirst)
{
    callDtmf(u"12");
    sleeper.waitForSleep(1);
    engine->stopDtmfTonePlay();
    callDtmf(u"90");
    sleeper.waitForSleep(2);
    finish();
    Tones played = output.playedTones();
    std::sort(played.begin(), played.end());
    EXPECT_EQ(played, (Tones{{697, 1209}, {852, 1477}, {941, 1336}, {941, 1336}}));
    EXPECT_FALSE(engine->isTonePlaying());
    EXPECT_EQ(output.soundingCount(), 0);
}

TEST_F(GatedSequenceTest, PanelIsFreeDuringThePauses)
{
    callZvei(u"12", true);
    sleeper.releaseUpTo(2);
    sleeper.waitForSleep(3); // the pause after the first pass
    EXPECT_FALSE(engine->isTonePlaying());
    // A key pressed now sounds until the second pass begins.
    engine->startDtmfTonePlayWithFreq1AndFre2q(697, 1209);
    const int keyPlayer = output.playerCount() - 1;
    finish();
    const auto entries = output.entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [&](const auto& e) { return e.event == Event::Stopped && e.player == keyPlayer; }));
    EXPECT_EQ(output.playedTones(), (Tones{{1060}, {1160}, {697, 1209}, {1060}, {1160}}));
    EXPECT_FALSE(engine->isTonePlaying());
}

TEST_F(SequenceTest, EmptyStringOnlyLogsTheCallAndFreesTheEngine)
{
    callDtmf(u"");
    engine->waitForSequences();
    EXPECT_EQ(log.lines(), std::vector<std::string>{"DEBUG: startDtmfTonePlayWithCall"});
    EXPECT_FALSE(engine->isTonePlaying());
    EXPECT_EQ(output.playerCount(), 0);
}

TEST_F(GatedSequenceTest, WorkerKeepsTheEngineAliveUntilItEnds)
{
    callZvei(u"12", false);
    sleeper.waitForSleep(1);
    const std::weak_ptr<SonaroAppDelegate> watched = engine;
    engine.reset();
    EXPECT_FALSE(watched.expired());
    sleeper.releaseAll();
    for (int i = 0; i < 5000 && !watched.expired(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(output.playedTones(), (Tones{{1060}, {1160}}));
    engine = SonaroAppDelegate::create();
}

TEST(ThreadsTest, IntervalsThatAreNotPositiveDoNotSleep)
{
    FakeSleeper sleeper;
    Threads::setSleeper(&sleeper);
    Threads::sleepForTimeInterval(-1.0);
    Threads::sleepForTimeInterval(0.0);
    Threads::sleepForTimeInterval(std::nan(""));
    Threads::sleepForTimeInterval(0.25);
    Threads::setSleeper(nullptr);
    EXPECT_EQ(sleeper.sleeps(), std::vector<double>{0.25});
}
