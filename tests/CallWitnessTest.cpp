// The witness of calls is told of each call before its first tone and after its last: the check it
// is handed, fed what was rendered, hears the call as sent (the standard at the step it went out
// with), and the last frame it is told is where the last tone ends.

#include "CallWitness.h"
#include "RenderedEngineFixture.h"
#include "SelcallStandards.h"

#include <gtest/gtest.h>

#include <ostream>

#include <mutex>
#include <optional>

namespace {

class RecordingWitness final : public CallWitness {
public:
    explicit RecordingWitness(SoundClock& clock)
        : clock_(clock)
    {
    }

    void callStarting(CallCheck check, const std::string& from) override
    {
        std::lock_guard guard(lock);
        startedAt = clock_.frame();
        this->from = from;
        this->check.emplace(std::move(check));
    }
    void callEnded(const Sent& sent) override
    {
        std::lock_guard guard(lock);
        ended = sent;
    }

    std::mutex lock;
    std::optional<int64_t> startedAt;
    std::string from;
    std::optional<CallCheck> check;
    std::optional<Sent> ended;

private:
    SoundClock& clock_;
};

struct WitnessCase {
    const char* name;
    ToneEngine::Call::Kind kind;
    const char16_t* keys;
    bool twice;
    const char* standard; // a selective call's own, or the chosen ZVEI-1
    float zvei1Step;       // the stored step ZVEI-1 goes out at
};

void PrintTo(const WitnessCase& c, std::ostream* os)
{
    *os << c.name;
}

class CallWitnessTest : public RenderedEngineFixture, public ::testing::WithParamInterface<WitnessCase> {};

TEST_P(CallWitnessTest, HearsTheCallAsItWentOut)
{
    const WitnessCase& c = GetParam();
    auto witness = std::make_shared<RecordingWitness>(sound.output().clock());
    engine->setCallWitness(witness);
    engine->setZvei1Step(c.zvei1Step);
    ToneEngine::Call call{c.kind, c.keys, c.twice, {}, "keypad"};
    std::vector<int> candidates;
    if (*c.standard) {
        call.standard = *SelcallStandards::find(c.standard);
        candidates.assign(call.standard->digitFrequencies.begin(), call.standard->digitFrequencies.end());
        candidates.push_back(call.standard->repeatFrequency);
    }
    ASSERT_TRUE(engine->startCall(call));
    const std::vector<HeardTone> tones = heard(candidates);
    const std::vector<int16_t> frames = sound.renderUntilSilent();

    std::lock_guard guard(witness->lock);
    ASSERT_TRUE(witness->check && witness->ended);
    EXPECT_EQ(witness->from, "keypad");
    ASSERT_FALSE(tones.empty());
    EXPECT_LE(*witness->startedAt, tones.front().start) << "told before the first tone";
    EXPECT_TRUE(witness->ended->sent);
    EXPECT_EQ(witness->ended->lastFrame, tones.back().end) << "where the last tone ends";
    CallCheck& check = *witness->check;
    check.start(SoundClock::kFramesPerSecond);
    std::vector<float> samples(frames.size());
    for (size_t i = 0; i < frames.size(); ++i)
        samples[i] = static_cast<float>(frames[i]) / 32768.0f;
    check.feed(samples.data(), samples.size());
    const CallCheck::Verdict verdict = check.finish();
    EXPECT_TRUE(verdict.heardAsSent) << verdict.line;
}

INSTANTIATE_TEST_SUITE_P(
    Calls, CallWitnessTest,
    ::testing::Values(WitnessCase{"DialString", ToneEngine::Call::Kind::Dtmf, u"0049301234567", false, "", 0.07f},
                      WitnessCase{"Zvei1AtAStoredStep", ToneEngine::Call::Kind::Selcall, u"21534", true, "", 0.1f},
                      WitnessCase{"Ccir1AtItsOwnStep", ToneEngine::Call::Kind::Selcall, u"11233", false, "ccir1", 0.07f}),
    [](const ::testing::TestParamInfo<WitnessCase>& info) { return std::string(info.param.name); });

} // namespace
