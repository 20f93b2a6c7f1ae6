// The busy flag between the sequence workers and the main thread, step by step: a fake clock
// holds each worker at every wait until the test lets it go.

#include "EngineFixture.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

using Tones = std::vector<std::vector<int>>;
using Event = RecordingAudioOutput::Event;

class SequenceThreadsTest : public EngineFixture {
protected:
    SequenceThreadsTest()
        : EngineFixture(true)
    {
    }

    void finish()
    {
        sleeper.releaseAll();
        engine->waitForCalls();
    }
};

} // namespace

// The waits of "12A": one after each step, then one until the last step has been heard.
TEST_F(SequenceThreadsTest, SilentStepKeepsTheEngineBusyUntilItEnds)
{
    callDtmf(u"12A");
    sleeper.releaseUpTo(2);
    sleeper.waitForSleep(3); // the letter's step
    EXPECT_TRUE(engine->isBusy());
    sleeper.releaseUpTo(3);
    sleeper.waitForSleep(4);
    EXPECT_TRUE(engine->isBusy());
    finish();
    EXPECT_FALSE(engine->isBusy());
    EXPECT_EQ(output.soundingCount(), 0);
}

// While a stop has cleared the flag, a call starts a second worker; both run to their ends.
// The first one reads the newly stored string from its next step on.
// Between two keys of a call nothing sounds, yet another call is refused until the first ends.
TEST_F(SequenceThreadsTest, CallInTheGapOfAnotherIsRefused)
{
    callDtmf(u"12");
    sleeper.waitForSleep(1);
    EXPECT_FALSE(engine->startCall({ToneEngine::Call::Kind::Dtmf, u"90", false, {}, {}}));
    finish();
    EXPECT_EQ(output.playedTones(), (Tones{{697, 1209}, {697, 1336}}));
    EXPECT_FALSE(engine->isBusy());
    EXPECT_EQ(output.soundingCount(), 0);
}

// The waits of "12" twice: two steps, the end of the pass, then the pause.
TEST_F(SequenceThreadsTest, PanelIsFreeDuringThePauses)
{
    callZvei(u"12", true);
    sleeper.releaseUpTo(3);
    sleeper.waitForSleep(4);
    EXPECT_FALSE(engine->isBusy());
    // A key pressed now sounds until the second pass begins.
    engine->pressKey(697, 1209);
    const int keyPlayer = output.playerCount() - 1;
    finish();
    const auto entries = output.entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                            [&](const auto& e) { return e.event == Event::Stopped && e.player == keyPlayer; }));
    EXPECT_EQ(output.playedTones(), (Tones{{1060}, {1160}, {697, 1209}, {1060}, {1160}}));
    EXPECT_FALSE(engine->isBusy());
}

// Callers on several threads at once, as a window and its shortcuts might be: exactly one call
// starts, and it plays its own keys, not another caller's.
TEST_F(SequenceThreadsTest, OneOfManyCallersAtOnceStarts)
{
    std::atomic<int> started{0};
    std::atomic<int> winner{-1};
    std::vector<std::thread> callers;
    for (int i = 0; i < 8; ++i) {
        callers.emplace_back([&, i] {
            if (engine->startCall({ToneEngine::Call::Kind::Dtmf, std::u16string(1, static_cast<char16_t>(u'1' + i)), false, {}, {}})) {
                ++started;
                winner = i;
            }
        });
    }
    for (std::thread& caller : callers)
        caller.join();
    EXPECT_EQ(started.load(), 1);
    EXPECT_FALSE(engine->startCall({ToneEngine::Call::Kind::Dtmf, u"9", false, {}, {}})) << "busy until the call ends";
    finish();
    const std::vector<int> keys[] = {{697, 1209}, {697, 1336}, {697, 1477}, {770, 1209}, {770, 1336}, {770, 1477}, {852, 1209}, {852, 1336}};
    ASSERT_GE(winner.load(), 0);
    EXPECT_EQ(output.playedTones(), Tones{keys[winner.load()]});
}

TEST_F(SequenceThreadsTest, EmptyStringOnlyLogsTheCallAndFreesTheEngineAtOnce)
{
    callDtmf(u"");
    engine->waitForCalls();
    EXPECT_FALSE(engine->isBusy());
    EXPECT_EQ(output.playerCount(), 0);
    EXPECT_TRUE(sleeper.sleeps().empty());
}

TEST_F(SequenceThreadsTest, WorkerKeepsTheEngineAliveUntilItEnds)
{
    callZvei(u"12", false);
    sleeper.waitForSleep(1);
    const std::weak_ptr<ToneEngine> watched = engine;
    engine.reset();
    EXPECT_FALSE(watched.expired());
    sleeper.releaseAll();
    for (int i = 0; i < 5000 && !watched.expired(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(output.playedTones(), (Tones{{1060}, {1160}}));
    engine = ToneEngine::create(output, store);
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
