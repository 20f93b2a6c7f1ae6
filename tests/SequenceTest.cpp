// Sequences as a receiver hears them: rendered offline on the sound's clock and measured on the
// samples, to the frame.

#include "DtmfTable.h"
#include "RenderedEngineFixture.h"
#include "SequenceTimeline.h"

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <thread>

namespace {

using Tones = std::vector<std::vector<int>>;

// The defaults, in frames at 44100 Hz.
constexpr int64_t kStep = 3087;    // 70 ms
constexpr int64_t kZvei = 1764;    // 40 ms
constexpr int64_t kPause = 26460;  // 0.6 s
constexpr int64_t kSilence = 1764; // 40 ms between DTMF tones
constexpr int64_t kLead = SequenceTimeline::kLeadFrames;
// A tone's peak at the default gain 0.4: 0.8 of full scale.
constexpr int kPeak = 26214;

enum class Kind { Dtmf, ZveiOnce, ZveiTwice };

struct SequenceCase {
    const char* name;
    Kind kind;
    std::u16string keys;
    Tones tones;
    // From each tone's stop to the next one's start.
    std::vector<int64_t> gaps;
};

std::ostream& operator<<(std::ostream& out, const SequenceCase& c)
{
    return out << c.name;
}

Tones frequencies(const std::vector<HeardTone>& heard)
{
    Tones result;
    for (const HeardTone& tone : heard)
        result.push_back(tone.frequencies);
    return result;
}

std::vector<int64_t> lengths(const std::vector<HeardTone>& heard)
{
    std::vector<int64_t> result;
    for (const HeardTone& tone : heard)
        result.push_back(tone.end - tone.start);
    return result;
}

std::vector<int64_t> gaps(const std::vector<HeardTone>& heard)
{
    std::vector<int64_t> result;
    for (size_t i = 1; i < heard.size(); ++i)
        result.push_back(heard[i].start - heard[i - 1].end);
    return result;
}

int peak(const std::vector<int16_t>& frames)
{
    int result = 0;
    for (const int16_t sample : frames)
        result = std::max(result, std::abs(static_cast<int>(sample)));
    return result;
}

size_t keyLines(const std::vector<std::string>& lines)
{
    return static_cast<size_t>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("DEBUG: now playing key char: ", 0) == 0;
    }));
}

class SequenceTest : public RenderedEngineFixture, public ::testing::WithParamInterface<SequenceCase> {};

class GatedSequenceTest : public RenderedEngineFixture {
protected:
    GatedSequenceTest()
        : RenderedEngineFixture(true)
    {
    }
};

} // namespace

// Every tone sounds for exactly its step, DTMF tones are apart by exactly the silence, ZVEI tones
// follow each other without a gap, the passes by exactly the pause, and no sample goes beyond
// one tone's own peak, crossfades included.
TEST_P(SequenceTest, SoundsStepByStepToTheFrame)
{
    const SequenceCase& c = GetParam();
    if (c.kind == Kind::Dtmf)
        callDtmf(c.keys);
    else
        callZvei(c.keys, c.kind == Kind::ZveiTwice);
    const std::vector<HeardTone> heard = this->heard();
    EXPECT_EQ(frequencies(heard), c.tones);
    EXPECT_EQ(lengths(heard), std::vector<int64_t>(c.tones.size(), c.kind == Kind::Dtmf ? kStep : kZvei));
    EXPECT_EQ(gaps(heard), c.gaps);
    // What a recording is checked against before it starts: the call's length, told beforehand.
    if (c.kind == Kind::Dtmf && !heard.empty() && DtmfTable::find(c.keys.front()) && DtmfTable::find(c.keys.back())) {
        EXPECT_EQ(engine->dtmfCallFrames(c.keys), heard.back().end - heard.front().start);
    }
    EXPECT_LE(peak(sound.renderUntilSilent()), kPeak);
    EXPECT_FALSE(engine->isBusy());
    // Every step says which character it plays, whether it sounds or not.
    EXPECT_EQ(keyLines(log.lines()), c.keys.size() * (c.kind == Kind::ZveiTwice ? 2 : 1));
}

INSTANTIATE_TEST_SUITE_P(
    Strings, SequenceTest,
    ::testing::Values(
        SequenceCase{"DtmfKeys", Kind::Dtmf, u"1*0#", {{697, 1209}, {941, 1209}, {941, 1336}, {941, 1477}},
                     {kSilence, kSilence, kSilence}},
        // The silence between equal keys makes a receiver hear four digits.
        SequenceCase{"DtmfEqualKeys", Kind::Dtmf, u"5555", {{770, 1336}, {770, 1336}, {770, 1336}, {770, 1336}},
                     {kSilence, kSilence, kSilence}},
        // A character without a key is a silent step, itself long enough as the silence.
        SequenceCase{"DtmfComma", Kind::Dtmf, u"1,2", {{697, 1209}, {697, 1336}}, {kStep}},
        SequenceCase{"DtmfLetterLast", Kind::Dtmf, u"12A", {{697, 1209}, {697, 1336}}, {kSilence}},
        // U+0135 ends in the byte of "5" but is no key.
        SequenceCase{"DtmfNotAKey", Kind::Dtmf, u"\u0135", {}, {}},
        SequenceCase{"DtmfEmpty", Kind::Dtmf, u"", {}, {}},
        SequenceCase{"ZveiDistinct", Kind::ZveiOnce, u"12345", {{1060}, {1160}, {1270}, {1400}, {1530}}, {0, 0, 0, 0}},
        // The repeat tone stands for the tone sent before it, as receivers decode it.
        SequenceCase{"ZveiRuns", Kind::ZveiOnce, u"11100", {{1060}, {2600}, {1060}, {2400}, {2600}}, {0, 0, 0, 0}},
        SequenceCase{"ZveiAllEqual", Kind::ZveiOnce, u"55555", {{1530}, {2600}, {1530}, {2600}, {1530}}, {0, 0, 0, 0}},
        SequenceCase{"ZveiStar", Kind::ZveiOnce, u"1*2", {{1060}, {1160}}, {kZvei}},
        // Two equal characters without a tone: a silent step, then the repeat tone.
        SequenceCase{"ZveiLetters", Kind::ZveiOnce, u"AAA", {{2600}}, {}},
        // Each pass stands on its own, so both sound alike.
        SequenceCase{"ZveiTwiceSameEnds", Kind::ZveiTwice, u"10001",
                     {{1060}, {2400}, {2600}, {2400}, {1060}, {1060}, {2400}, {2600}, {2400}, {1060}},
                     {0, 0, 0, 0, kPause, 0, 0, 0, 0}},
        SequenceCase{"ZveiTwice", Kind::ZveiTwice, u"12345",
                     {{1060}, {1160}, {1270}, {1400}, {1530}, {1060}, {1160}, {1270}, {1400}, {1530}},
                     {0, 0, 0, 0, kPause, 0, 0, 0, 0}},
        SequenceCase{"ZveiEmptyTwice", Kind::ZveiTwice, u"", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A call tone still held refuses a call: the key sounds on, alone, until it is released.
TEST_F(GatedSequenceTest, HeldToneRefusesACall)
{
    engine->pressToneKey(1750);
    sound.advanceTo(4410);
    EXPECT_FALSE(engine->startCall({ToneEngine::Call::Kind::Dtmf, u"1", false, {}, {}}));
    engine->releaseKeyAt(8820);
    const std::vector<HeardTone> heard = this->heard();
    EXPECT_EQ(frequencies(heard), (Tones{{1750}}));
    EXPECT_FALSE(engine->isBusy());
}

TEST_F(GatedSequenceTest, StepChangesApplyFromTheNextStep)
{
    callDtmf(u"123");
    sound.gate().waitForSleep(1);
    engine->setDtmfStep(0.1f);
    const std::vector<HeardTone> heard = this->heard();
    EXPECT_EQ(lengths(heard), (std::vector<int64_t>{kStep, 4410, 4410}));
    EXPECT_EQ(gaps(heard), (std::vector<int64_t>{kSilence, kSilence}));
}

TEST_F(GatedSequenceTest, ZveiStepAndPauseChangesApplyWhenNextRead)
{
    callZvei(u"12", true);
    sound.gate().waitForSleep(1);
    engine->setZvei1Step(0.07f);
    engine->setSelcallRepeatPause(0.2f);
    const std::vector<HeardTone> heard = this->heard();
    EXPECT_EQ(lengths(heard), (std::vector<int64_t>{kZvei, kStep, kStep, kStep}));
    EXPECT_EQ(gaps(heard), (std::vector<int64_t>{0, 8820, 0}));
}

// A key released during a sequence silences that step from the moment of release; the
// sequence plays on to its end on its own schedule.
TEST_F(GatedSequenceTest, StopFromTheMainThreadEndsTheStepsToneWhereItLands)
{
    callDtmf(u"123");
    sound.gate().waitForSleep(1);
    sound.advanceTo(kLead + 2000);
    engine->releaseKey();
    EXPECT_FALSE(engine->isBusy());
    const std::vector<HeardTone> heard = this->heard();
    EXPECT_EQ(frequencies(heard), (Tones{{697, 1209}, {697, 1336}, {697, 1477}}));
    EXPECT_EQ(lengths(heard), (std::vector<int64_t>{2000, kStep, kStep}));
    EXPECT_EQ(gaps(heard), (std::vector<int64_t>{kStep - 2000 + kSilence, kSilence}));
    EXPECT_FALSE(engine->isBusy());
}

// A worker that wakes later than its lead cannot sound a step short or long: the rest of the
// sequence moves later as a whole, and tones that had to part keep their lengths.
class StalledSequenceTest : public GatedSequenceTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(StalledSequenceTest, StallBeyondTheLeadMovesTheRestLater)
{
    const bool zvei = GetParam() == Kind::ZveiOnce;
    const int64_t step = zvei ? kZvei : kStep;
    if (zvei)
        callZvei(u"123", false);
    else
        callDtmf(u"123");
    sound.gate().waitForSleep(1);
    // The sound runs on while the worker stalls: past the end of the first tone and beyond.
    sound.advanceTo(kLead + step + 5000);
    const std::vector<HeardTone> heard = this->heard();
    EXPECT_EQ(lengths(heard), std::vector<int64_t>(3, step));
    EXPECT_EQ(gaps(heard), (std::vector<int64_t>{5000, zvei ? 0 : kSilence}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, StalledSequenceTest, ::testing::Values(Kind::Dtmf, Kind::ZveiOnce),
                         [](const auto& info) { return info.param == Kind::Dtmf ? "Dtmf" : "Zvei"; });

// Leaving the program while a code plays: the tone that sounds fades out where it is, the
// worker ends without placing another, and nothing plays afterwards.
TEST_F(GatedSequenceTest, ShutdownEndsSequencesAtTheirStepWithAFade)
{
    callZvei(u"12345", true);
    sound.gate().releaseUpTo(2);
    sound.gate().waitForSleep(3);
    // The third tone has sounded for 1500 frames.
    sound.advanceTo(kLead + 2 * kZvei + 1500);
    std::thread leaving([this] { engine->shutdown(); });
    while (engine->isBusy())
        std::this_thread::yield();
    sound.gate().releaseAll();
    leaving.join();
    const std::vector<HeardTone> heard = this->heard();
    EXPECT_EQ(frequencies(heard), (Tones{{1060}, {1160}, {1270}}));
    EXPECT_EQ(lengths(heard), (std::vector<int64_t>{kZvei, kZvei, 1500}));
    callDtmf(u"1");
    EXPECT_EQ(this->heard().size(), 3u);
    EXPECT_FALSE(engine->isBusy());
}
