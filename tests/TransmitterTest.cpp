// Push-to-talk around what sounds: against a real rigctld, read by an independent client at
// moments placed on the sound's clock, and against a line that fails.

#include "HamlibPushToTalk.h"
#include "Mixer.h"
#include "PushToTalk.h"
#include "RenderedEngineFixture.h"
#include "Rigctld.h"
#include "SequenceTimeline.h"
#include "Transmitter.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace std::chrono_literals;

bool eventually(const std::function<bool()>& holds, std::chrono::milliseconds within = 5000ms)
{
    const auto until = std::chrono::steady_clock::now() + within;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A line that takes every command, or refuses them, and remembers what it was told last.
class FakePushToTalk final : public PushToTalk {
public:
    FakePushToTalk(bool works, std::atomic<int>& keyed)
        : works_(works)
        , keyed_(keyed)
    {
    }
    bool open(std::string&) override { return true; }
    bool setKeyed(bool keyed, std::string& error) override
    {
        if (!works_) {
            error = "the line is dead";
            return false;
        }
        keyed_.store(keyed ? 1 : 0);
        return true;
    }

private:
    const bool works_;
    std::atomic<int>& keyed_;
};

class RigctldTest : public RenderedEngineFixture {
protected:
    RigctldTest()
        : RenderedEngineFixture(true)
    {
    }

    // The defaults, except that the test may hold the sound's clock still while it reads.
    static TransmitTiming heldClock()
    {
        TransmitTiming timing;
        timing.stalledClockGrace = 60;
        return timing;
    }

    // A transmitter keyed through rigctld, installed in the engine.
    std::shared_ptr<Transmitter> connect(TransmitTiming timing)
    {
        std::string error;
        auto line = std::make_unique<HamlibPushToTalk>(*PttConfig::parse("rigctld:" + rig.address(), error));
        EXPECT_TRUE(line->open(error)) << error;
        auto transmitter = std::make_shared<Transmitter>(std::move(line), timing);
        engine->setTransmitter(transmitter);
        return transmitter;
    }

    Rigctld rig;
};

class FailingLineTest : public RenderedEngineFixture {
protected:
    std::atomic<int> keyed{-1};
};

} // namespace

// Keyed before the first tone, which waits out the delay after keying; keyed through the last
// tone and its tail; released once the tail has passed on the sound's clock.
TEST_F(RigctldTest, KeysBeforeTheFirstToneAndReleasesAfterTheTail)
{
    ASSERT_TRUE(rig.isRunning());
    ASSERT_EQ(rig.readPtt(), 0);
    const TransmitTiming timing = heldClock();
    const std::shared_ptr<Transmitter> transmitter = connect(timing);

    callZvei(u"12345", false);
    sound.gate().waitForSleep(1); // the first tone is placed, nothing rendered yet
    EXPECT_EQ(rig.readPtt(), 1) << "keyed before the first tone";
    const int64_t keyed = transmitter->keyedFrame();

    finish(); // every tone rendered, up to the last one's end
    const int64_t lastEnd = sound.frame();
    EXPECT_EQ(rig.readPtt(), 1) << "keyed through the last tone";
    const int64_t tail = SoundClock::framesFor(timing.tail);
    sound.advanceTo(lastEnd + tail - 1);
    std::this_thread::sleep_for(100ms); // several of the transmitter's looks at the clock
    EXPECT_EQ(rig.readPtt(), 1) << "keyed until the tail has passed";
    sound.advanceTo(lastEnd + tail + 1);
    EXPECT_TRUE(eventually([&] { return rig.readPtt() == 0; })) << "released after the tail";

    const std::vector<HeardTone> heard = sound.heardTones(engine->gainVal());
    ASSERT_EQ(heard.size(), 5u);
    EXPECT_EQ(heard.front().start, keyed + SoundClock::framesFor(timing.delay)) << "the first tone waits out the delay";
    EXPECT_EQ(heard.back().end + Mixer::kFadeFrames / 2, lastEnd + Mixer::kFadeFrames / 2);
}

// A code played twice is one transmission: the radio stays keyed through the pause between the
// passes and is released after the second pass, not after its trailing pause.
TEST_F(RigctldTest, TwiceIsOneTransmission)
{
    ASSERT_TRUE(rig.isRunning());
    const TransmitTiming timing = heldClock();
    connect(timing);
    callZvei(u"123", true);
    sound.gate().releaseUpTo(4); // three steps and the first pass's end
    sound.gate().waitForSleep(5); // the first pass heard, its pause begins
    EXPECT_EQ(rig.readPtt(), 1) << "keyed in the pause between the passes";
    sound.gate().releaseUpTo(9); // the second pass, heard to its end
    sound.gate().waitForSleep(10); // its trailing pause begins
    sound.advanceTo(sound.frame() + SoundClock::framesFor(timing.tail) + 1);
    EXPECT_TRUE(eventually([&] { return rig.readPtt() == 0; })) << "released after the second pass, within its pause";
    finish();
}

// Leaving mid-sequence ends it at its step, and the radio is released after the tail.
TEST_F(RigctldTest, StopMidSequenceReleases)
{
    ASSERT_TRUE(rig.isRunning());
    const TransmitTiming timing = heldClock();
    connect(timing);
    callZvei(u"12345", true);
    sound.gate().releaseUpTo(1);
    sound.gate().waitForSleep(2); // the first tone heard, the second placed
    ASSERT_EQ(rig.readPtt(), 1);
    std::thread leaving([this] { engine->shutdown(); });
    sound.gate().releaseAll();
    leaving.join();
    sound.advanceTo(sound.frame() + SoundClock::framesFor(timing.tail) + 1);
    EXPECT_TRUE(eventually([&] { return rig.readPtt() == 0; }));
}

// A held call tone keys the radio while held; held past the limit, the watchdog releases the
// radio, stops the tone and says so.
TEST_F(RigctldTest, WatchdogReleasesAHeldTone)
{
    ASSERT_TRUE(rig.isRunning());
    TransmitTiming timing;
    timing.limit = 0.3;
    const std::shared_ptr<Transmitter> transmitter = connect(timing);
    const auto pressed = std::chrono::steady_clock::now();
    engine->startZveiTonePlayWithFreq(1750);
    EXPECT_EQ(rig.readPtt(), 1);
    EXPECT_TRUE(eventually([&] { return rig.readPtt() == 0; }));
    EXPECT_GE(std::chrono::steady_clock::now() - pressed, 300ms);
    EXPECT_TRUE(eventually([&] { return !engine->isTonePlaying(); })) << "the tone must not go out unkeyed";
    EXPECT_EQ(transmitter->cuts(), 1u);
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Push-to-talk released by the watchdog after 0.3 s"), 1);
    engine->stopZveiTonePlay(); // the finger lifts later: nothing to release any more
    EXPECT_EQ(rig.readPtt(), 0);
}

TEST_F(RigctldTest, UnreachableRigctldIsAnErrorLine)
{
    ASSERT_TRUE(rig.isRunning());
    const std::string address = rig.address();
    rig.stop();
    std::string error;
    HamlibPushToTalk line(*PttConfig::parse("rigctld:" + address, error));
    EXPECT_FALSE(line.open(error));
    EXPECT_EQ(error, "cannot reach rigctld:" + address + ": IO error");
}

// A radio that cannot be keyed gets nothing: no tone sounds, the engine is free again, and the
// reason is told once per refusal.
TEST_F(FailingLineTest, NothingSoundsWhenTheRadioCannotBeKeyed)
{
    auto transmitter = std::make_shared<Transmitter>(std::make_unique<FakePushToTalk>(false, keyed), TransmitTiming{});
    std::vector<std::string> told;
    transmitter->setOnError([&told](const std::string& line) { told.push_back(line); });
    engine->setTransmitter(transmitter);
    callZvei(u"12345", false);
    callDtmf(u"123");
    engine->startDtmfTonePlayWithFreq1AndFre2q(697, 1209);
    engine->stopDtmfTonePlay();
    EXPECT_TRUE(heard().empty());
    EXPECT_FALSE(engine->isTonePlaying());
    EXPECT_EQ(told, std::vector<std::string>(3, "Push-to-talk: the line is dead; nothing is sent"));
}

// A sound device that fails stops the clock; the radio is released all the same, shortly after
// the tail should have ended.
TEST_F(FailingLineTest, ReleasedWhenTheSoundClockStandsStill)
{
    TransmitTiming timing;
    timing.stalledClockGrace = 0.2;
    engine->setTransmitter(std::make_shared<Transmitter>(std::make_unique<FakePushToTalk>(true, keyed), timing));
    engine->startZveiTonePlayWithFreq(2135);
    EXPECT_EQ(keyed.load(), 1);
    engine->stopZveiTonePlay(); // the clock never moves again
    EXPECT_TRUE(eventually([&] { return keyed.load() == 0; }));
}
