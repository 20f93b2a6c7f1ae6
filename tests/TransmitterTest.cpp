// Push-to-talk around what sounds: against a real rigctld, read by an independent client at
// moments placed on the sound's clock, and against a line that fails.

#include "HamlibPushToTalk.h"
#include "Mixer.h"
#include "PushToTalk.h"
#include "RadioLink.h"
#include "RenderedEngineFixture.h"
#include "Rigctld.h"
#include "SequenceTimeline.h"
#include "Transmitter.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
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

// A line whose radio the test plays: it takes commands, refuses them, stalls on them until let
// go, or loses the connection, and keeps every command in order.
class FakeLine final : public PushToTalk {
public:
    struct Radio {
        std::mutex lock;
        std::condition_variable changed;
        std::vector<std::string> commands; // "open", "key", "release", "read"
        bool keyed = false;
        bool refuses = false;   // keying fails (the radio will not transmit), the line stays
        bool stalls = false;    // commands wait until let go, then take effect
        bool loses = false;     // the next command fails with the connection gone
        int readsKeyed = 0;     // read-backs that still say keyed after a release
    };

    explicit FakeLine(std::shared_ptr<Radio> radio)
        : radio_(std::move(radio))
    {
    }
    bool open(std::string& error) override { return take("open", error); }
    bool setKeyed(bool keyed, std::string& error) override
    {
        if (!take(keyed ? "key" : "release", error))
            return false;
        std::lock_guard guard(radio_->lock);
        radio_->keyed = keyed;
        return true;
    }
    std::optional<bool> readKeyed(std::string& error) override
    {
        if (!take("read", error))
            return std::nullopt;
        std::lock_guard guard(radio_->lock);
        if (radio_->readsKeyed > 0) {
            --radio_->readsKeyed;
            return true;
        }
        return radio_->keyed;
    }
    bool lostTheLine() const override { return lost_; }

private:
    bool take(const char* command, std::string& error)
    {
        std::unique_lock guard(radio_->lock);
        radio_->commands.emplace_back(command);
        radio_->changed.notify_all();
        radio_->changed.wait(guard, [this] { return !radio_->stalls; });
        lost_ = radio_->loses;
        radio_->loses = false;
        if ((radio_->refuses && std::string_view(command) == "key") || lost_) {
            error = lost_ ? "the line is gone" : "the line is dead";
            return false;
        }
        return true;
    }

    std::shared_ptr<Radio> radio_;
    bool lost_ = false;
};

class RigctldTest : public RenderedEngineFixture {
protected:
    RigctldTest()
        : RenderedEngineFixture(true)
    {
    }
    // The radio is let go while its server still answers.
    ~RigctldTest() override { engine->setTransmitter(nullptr); }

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

// The engine keying a radio the test plays, with short waits.
class RadioFaultTest : public RenderedEngineFixture {
protected:
    RadioFaultTest()
    {
        timing.answer = 0.3;
        timing.stalledClockGrace = 0.2;
        timing.checkKeyed = 600; // the command lists stay exact unless a test asks for looks
    }
    ~RadioFaultTest() override
    {
        letGo();
        engine->setTransmitter(nullptr);
    }

    std::shared_ptr<Transmitter> connect()
    {
        auto transmitter = std::make_shared<Transmitter>(std::make_unique<FakeLine>(radio), timing);
        transmitter->setOnError([this](const std::string& line) {
            std::lock_guard guard(toldLock);
            told.push_back(line);
        });
        engine->setTransmitter(transmitter);
        return transmitter;
    }
    template <typename Change>
    void change(Change change)
    {
        {
            std::lock_guard guard(radio->lock);
            change(*radio);
        }
        radio->changed.notify_all();
    }
    void letGo()
    {
        change([](FakeLine::Radio& r) { r.stalls = false; });
    }
    bool radioKeyed()
    {
        std::lock_guard guard(radio->lock);
        return radio->keyed;
    }
    std::vector<std::string> commands()
    {
        std::lock_guard guard(radio->lock);
        return radio->commands;
    }
    std::vector<std::string> toldLines()
    {
        std::lock_guard guard(toldLock);
        return told;
    }

    TransmitTiming timing;
    std::shared_ptr<FakeLine::Radio> radio = std::make_shared<FakeLine::Radio>();
    std::mutex toldLock;
    std::vector<std::string> told;
};

} // namespace

// Keyed before the first tone, which waits out the delay after keying; keyed through the last
// tone and its tail; released once the tail has passed on the sound's clock, and what a sound
// server still held has been heard: otherwise the end of the call goes out unkeyed.
class RigctldTailTest : public RigctldTest, public ::testing::WithParamInterface<int64_t> {};

TEST_P(RigctldTailTest, KeysBeforeTheFirstToneAndReleasesAfterTheTail)
{
    ASSERT_TRUE(rig.isRunning());
    ASSERT_EQ(rig.readPtt(), 0);
    const int64_t unheard = GetParam();
    sound.holdUnheard(unheard);
    const TransmitTiming timing = heldClock();
    const std::shared_ptr<Transmitter> transmitter = connect(timing);

    callZvei(u"12345", false);
    sound.gate().waitForSleep(1); // the first tone is placed, nothing rendered yet
    EXPECT_EQ(rig.readPtt(), 1) << "keyed before the first tone";
    const int64_t keyed = transmitter->keyedFrame();

    finish(); // every tone rendered, up to the last one's end
    const int64_t lastEnd = sound.frame();
    EXPECT_EQ(rig.readPtt(), 1) << "keyed through the last tone";
    const int64_t tail = SoundClock::framesFor(timing.tail) + unheard;
    sound.advanceTo(lastEnd + tail - 1);
    const uint64_t looked = sound.frameReads();
    EXPECT_TRUE(eventually([&] { return sound.frameReads() >= looked + 3; })) << "the transmitter looked at the clock";
    EXPECT_EQ(rig.readPtt(), 1) << "keyed until the tail has passed and the server's buffer is heard";
    sound.advanceTo(lastEnd + tail + 1);
    EXPECT_TRUE(eventually([&] { return rig.readPtt() == 0; })) << "released after the tail";

    const std::vector<HeardTone> heard = sound.heardTones(engine->gain());
    ASSERT_EQ(heard.size(), 5u);
    EXPECT_EQ(heard.front().start, keyed + SoundClock::framesFor(timing.delay)) << "the first tone waits out the delay";
    EXPECT_EQ(heard.back().end + Mixer::kFadeFrames / 2, lastEnd + Mixer::kFadeFrames / 2);
}

// Rendered to a file, nothing is held; a sound server may hold 150 ms and a period.
INSTANTIATE_TEST_SUITE_P(ServerBuffer, RigctldTailTest, ::testing::Values(int64_t{0}, int64_t{7639}));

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
    std::vector<std::string> told;
    std::mutex toldLock;
    transmitter->setOnError([&](const std::string& line) {
        std::lock_guard guard(toldLock);
        told.push_back(line);
    });
    const auto pressed = std::chrono::steady_clock::now();
    engine->pressToneKey(1750);
    EXPECT_TRUE(eventually([&] { return rig.readPtt() == 1; }));
    EXPECT_TRUE(eventually([&] { return rig.readPtt() == 0; }));
    EXPECT_GE(std::chrono::steady_clock::now() - pressed, 300ms);
    EXPECT_TRUE(eventually([&] { return !engine->isBusy(); })) << "the tone must not go out unkeyed";
    EXPECT_EQ(transmitter->cuts(), 1u);
    const std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Push-to-talk released by the watchdog after 0.3 s"), 1);
    engine->releaseKey(); // the finger lifts later: nothing to release any more
    EXPECT_EQ(rig.readPtt(), 0);
    std::lock_guard guard(toldLock);
    EXPECT_EQ(told, std::vector<std::string>{"Push-to-talk released by the watchdog after 0.3 s"}) << "a cut is a failure";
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

// A radio that refuses to transmit gets nothing: no tone sounds, the engine is free again, the
// reason is told once per refusal, and the radio ends released.
TEST_F(RadioFaultTest, RefusedKeyingSendsNothing)
{
    change([](FakeLine::Radio& r) { r.refuses = true; });
    connect();
    callZvei(u"12345", false);
    engine->waitForCalls(); // each keying refused in turn
    callDtmf(u"123");
    engine->waitForCalls();
    engine->pressKey(697, 1209);
    engine->waitForCalls();
    engine->releaseKey();
    EXPECT_TRUE(heard().empty());
    EXPECT_FALSE(engine->isBusy());
    EXPECT_EQ(toldLines(), std::vector<std::string>(3, "Push-to-talk: the line is dead; nothing is sent"));
    EXPECT_TRUE(eventually([&] { return commands().back() == "read"; })) << "a refused keying is followed by a release";
    EXPECT_FALSE(radioKeyed());
}

// The radio server stalls while a call wants the transmitter: the call gives up and sends
// nothing; the keying the server takes late is released as soon as it has been taken.
TEST_F(RadioFaultTest, LateKeyingEndsReleased)
{
    connect();
    ASSERT_TRUE(eventually([&] { return commands().size() == 3; })); // open, release, read
    change([](FakeLine::Radio& r) { r.stalls = true; });
    callZvei(u"123", false);
    engine->waitForCalls();
    EXPECT_EQ(toldLines(), std::vector<std::string>{"Push-to-talk: the radio did not take the keying within 0.3 s; nothing is sent"});
    letGo();
    EXPECT_TRUE(eventually([&] { return commands().size() >= 6 && !radioKeyed(); }));
    EXPECT_EQ(commands(), (std::vector<std::string>{"open", "release", "read", "key", "release", "read"}));
    EXPECT_TRUE(heard().empty());
}

// A key held while the radio stalls: pressing and letting go never wait for the radio, and the
// radio ends released once it answers.
TEST_F(RadioFaultTest, AHeldKeyNeverWaitsForTheRadio)
{
    connect();
    ASSERT_TRUE(eventually([&] { return commands().size() == 3; }));
    change([](FakeLine::Radio& r) { r.stalls = true; });
    engine->pressKey(697, 1209);
    ASSERT_TRUE(eventually([&] { return commands().size() == 4; })); // the keying, stuck
    engine->releaseKey();
    EXPECT_EQ(commands().size(), 4u) << "the press and the release returned while the radio was stuck";
    letGo();
    engine->waitForCalls();
    EXPECT_TRUE(eventually([&] { return commands().back() == "read" && !radioKeyed(); }));
    EXPECT_TRUE(heard().empty());
}

// A radio that still reads keyed after the release is released again, with a word, until it
// reads released.
TEST_F(RadioFaultTest, ReleaseIsRepeatedUntilTheRadioReadsReleased)
{
    const std::shared_ptr<Transmitter> transmitter = connect();
    engine->pressToneKey(1750);
    ASSERT_TRUE(eventually([&] { return transmitter->isKeyed(); }));
    change([](FakeLine::Radio& r) { r.readsKeyed = 2; });
    engine->releaseKey();
    EXPECT_TRUE(transmitter->finish(3.0));
    const std::vector<std::string> sent = commands();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "release"), 4) << "the first word, then three tries";
    EXPECT_EQ(toldLines(), std::vector<std::string>{
                               "Push-to-talk: the radio still reads keyed after the release; the transmitter may still "
                               "be keyed, trying to release it"});
}

// The connection goes: the line is opened again, and its first word is a release.
TEST_F(RadioFaultTest, ALostLineIsReopenedAndReleasedFirst)
{
    const std::shared_ptr<Transmitter> transmitter = connect();
    engine->pressToneKey(2135);
    ASSERT_TRUE(eventually([&] { return transmitter->isKeyed(); }));
    change([](FakeLine::Radio& r) { r.loses = true; });
    engine->releaseKey();
    EXPECT_TRUE(transmitter->finish(3.0));
    EXPECT_EQ(commands(), (std::vector<std::string>{"open", "release", "read", "key", "release", "open", "release", "read"}));
}

// A stored setting that cannot be read is never taken as "no radio": nothing is sent, and why.
TEST_F(RadioFaultTest, AnUnreadableSettingSendsNothing)
{
    const std::shared_ptr<Transmitter> transmitter = RadioLink::connect(PttConfig{}, timing, "the stored setting is wrong");
    ASSERT_TRUE(transmitter);
    std::vector<std::string> status;
    transmitter->setOnStatus([&status](const std::string& line) { status.push_back(line); });
    engine->setTransmitter(transmitter);
    EXPECT_EQ(transmitter->waitUntilOpen(3.0, nullptr), Transmitter::Link::Unusable);
    callDtmf(u"1");
    EXPECT_TRUE(heard().empty());
    EXPECT_EQ(status, std::vector<std::string>{"Push-to-talk cannot be used: the stored setting is wrong. Nothing is "
                                               "sent until the setting is mended."});
}

// A listener set while the radio thread starts telling hears the link's state once, and never
// from two threads at once.
TEST(TransmitterListeners, StatusIsToldOnceAndOneThreadAtATime)
{
    for (int round = 0; round < 200; ++round) {
        TransmitTiming timing;
        std::shared_ptr<Transmitter> transmitter = RadioLink::connect(PttConfig{}, timing, "the stored setting is wrong");
        ASSERT_TRUE(transmitter);
        std::atomic<int> inside{0};
        std::atomic<int> overlapped{0};
        std::atomic<int> told{0};
        transmitter->setOnStatus([&](const std::string&) {
            overlapped += inside.fetch_add(1) > 0 ? 1 : 0;
            ++told;
            std::this_thread::yield();
            inside.fetch_sub(1);
        });
        // Told by whichever thread tells first; counted once the radio thread has ended.
        ASSERT_TRUE(eventually([&] { return told.load() > 0; })) << "round " << round;
        transmitter.reset();
        ASSERT_EQ(overlapped.load(), 0) << "round " << round;
        ASSERT_EQ(told.load(), 1) << "round " << round;
    }
}

// A sound device that fails stops the clock; the radio is released all the same, shortly after
// the tail should have ended.
TEST_F(RadioFaultTest, ReleasedWhenTheSoundClockStandsStill)
{
    const std::shared_ptr<Transmitter> transmitter = connect();
    engine->pressToneKey(2135);
    ASSERT_TRUE(eventually([&] { return radioKeyed(); }));
    engine->releaseKey(); // the clock never moves again
    EXPECT_TRUE(eventually([&] { return !radioKeyed(); }));
}

// The radio stops being keyed behind the transmitter's back, mid-transmission: the held tone is
// stopped rather than sent unkeyed, the cut is told as a failure, and a lost line is opened again
// with a release.
struct UnkeyedCase {
    const char* name;
    std::function<void(FakeLine::Radio&)> happens;
    std::string told;
    std::vector<std::string> lastCommands;
};

void PrintTo(const UnkeyedCase& c, std::ostream* out)
{
    *out << c.name;
}

class UnkeyedMidTransmission : public RadioFaultTest, public ::testing::WithParamInterface<UnkeyedCase> {};

TEST_P(UnkeyedMidTransmission, IsCutNotSentUnkeyed)
{
    timing.checkKeyed = 0.1;
    const std::shared_ptr<Transmitter> transmitter = connect();
    engine->pressToneKey(1750);
    ASSERT_TRUE(eventually([&] { return transmitter->isKeyed() && engine->isBusy(); }));
    change(GetParam().happens);
    EXPECT_TRUE(eventually([&] { return !engine->isBusy(); }, 2000ms)) << "the tone must not go on unkeyed";
    EXPECT_EQ(transmitter->cuts(), 1u);
    EXPECT_TRUE(transmitter->finish(3.0));
    engine->releaseKey(); // the finger lifts later
    EXPECT_EQ(toldLines(), std::vector<std::string>{GetParam().told});
    const std::vector<std::string> sent = commands();
    const std::vector<std::string>& last = GetParam().lastCommands;
    ASSERT_GE(sent.size(), last.size());
    EXPECT_EQ(std::vector<std::string>(sent.end() - static_cast<std::ptrdiff_t>(last.size()), sent.end()), last);
    EXPECT_FALSE(radioKeyed());
}

INSTANTIATE_TEST_SUITE_P(
    RadioFaultTest, UnkeyedMidTransmission,
    ::testing::Values(
        UnkeyedCase{"RadioDropsTheKeying", [](FakeLine::Radio& r) { r.keyed = false; },
                    "Push-to-talk: the radio is no longer keyed; the transmission was stopped", {"key", "read"}},
        UnkeyedCase{"LineLost", [](FakeLine::Radio& r) { r.loses = true; },
                    "Push-to-talk lost the radio while keyed (the line is gone); the transmission was stopped",
                    {"key", "read", "open", "release", "read"}}),
    [](const ::testing::TestParamInfo<UnkeyedCase>& info) { return std::string(info.param.name); });

// A radio keyed by its own voice operation: the lead-in sounds from the keying to the first tone
// and crossfades into it, for a call and for a held call tone alike, and is never sent twice
// within one transmission.
class VoiceKeyedTest : public RenderedEngineFixture {
protected:
    void connect(const char* form)
    {
        std::string error;
        engine->setTransmitter(RadioLink::connect(*PttConfig::parse(form, error), TransmitTiming{}));
    }
    static std::vector<int> candidates()
    {
        return {TransmitTiming::kLeadInHz, 1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 2200, 2400, 1750};
    }
};

TEST_F(VoiceKeyedTest, LeadInRunsFromTheKeyingIntoTheFirstTone)
{
    connect("vox:0.5");
    callZvei(u"12345", true);
    const std::vector<HeardTone> heard = this->heard(candidates());
    ASSERT_EQ(heard.size(), 11u) << "the lead-in once, then both passes";
    EXPECT_EQ(heard[0].frequencies, std::vector<int>{TransmitTiming::kLeadInHz});
    EXPECT_EQ(heard[1].start - heard[0].start, SoundClock::framesFor(0.5)) << "the lead-in takes the place of the delay";
    EXPECT_EQ(heard[0].end, heard[1].start) << "no gap the voice operation could drop out in";
    EXPECT_EQ(heard[1].frequencies, std::vector<int>{1060});
}

TEST_F(VoiceKeyedTest, AHeldCallToneHasItsLeadInToo)
{
    connect("vox");
    engine->pressToneKey(1750);
    engine->waitForCalls();
    sound.advanceTo(sound.frame() + SoundClock::framesFor(1.0));
    engine->releaseKey();
    const std::vector<HeardTone> heard = this->heard(candidates());
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].frequencies, std::vector<int>{TransmitTiming::kLeadInHz});
    EXPECT_EQ(heard[1].start - heard[0].start, SoundClock::framesFor(PttConfig::kLeadInSeconds));
    EXPECT_EQ(heard[1].frequencies, std::vector<int>{1750});
}
