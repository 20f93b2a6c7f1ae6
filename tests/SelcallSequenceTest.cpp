// Five-tone calls in every standard, rendered offline and measured on the samples to the frame.

#include "RenderedEngineFixture.h"
#include "SelcallStandards.h"

#include <ostream>

// gtest names a failing standard by its name rather than its bytes.
void PrintTo(const SelcallStandard& standard, std::ostream* out)
{
    *out << standard.name;
}

namespace {

class SelcallSequenceTest : public RenderedEngineFixture, public ::testing::WithParamInterface<SelcallStandard> {};

std::vector<int> tonesOf(const SelcallStandard& standard)
{
    std::vector<int> tones(standard.digitFrequencies.begin(), standard.digitFrequencies.end());
    tones.push_back(standard.repeatFrequency);
    return tones;
}

std::vector<std::vector<int>> frequenciesOf(const std::vector<HeardTone>& heard)
{
    std::vector<std::vector<int>> result;
    for (const HeardTone& tone : heard)
        result.push_back(tone.frequencies);
    return result;
}

} // namespace

// The repeat rule holds in every standard: after a repeat tone the digit before is forgotten.
// ZVEI-1 keeps the stored step; every other standard's tones last as long as it says.
TEST_P(SelcallSequenceTest, RepeatedDigitsSoundInTheStandardsTonesAndLength)
{
    const SelcallStandard& standard = GetParam();
    engine->setSelcallStandard(standard);
    callZvei(u"11100", false);
    const std::vector<HeardTone> heard = this->heard(tonesOf(standard));
    const int one = *standard.frequencyOf(u'1');
    const int zero = *standard.frequencyOf(u'0');
    const int repeat = standard.repeatFrequency;
    EXPECT_EQ(frequenciesOf(heard), (std::vector<std::vector<int>>{{one}, {repeat}, {one}, {zero}, {repeat}}));
    const int64_t length = standard.id == "zvei1" ? SoundClock::framesFor(engine->zvei1Step())
                                                  : SoundClock::framesFor(standard.toneSeconds);
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].end - heard[i].start, length) << "tone " << i;
        if (i > 0) {
            EXPECT_EQ(heard[i].start, heard[i - 1].end) << "tones follow each other without a gap";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Standards, SelcallSequenceTest, ::testing::ValuesIn(SelcallStandards::all()),
                         [](const auto& info) { return std::string(info.param.id); });

class LongFirstToneTest : public RenderedEngineFixture {};

// A standard whose first tone is longer holds it so, in each pass, and only the first; the
// standard's tones are read per pass, so a change between two calls applies to the next.
TEST_F(LongFirstToneTest, FirstToneOfEachPassIsLonger)
{
    SelcallStandard standard = *SelcallStandards::find("ccir1");
    standard.firstToneSeconds = 0.6;
    engine->setSelcallStandard(standard);
    callZvei(u"123", true);
    const std::vector<HeardTone> heard = this->heard(tonesOf(standard));
    ASSERT_EQ(heard.size(), 6u);
    const int64_t first = SoundClock::framesFor(0.6);
    const int64_t rest = SoundClock::framesFor(0.1);
    const std::vector<int64_t> expected{first, rest, rest, first, rest, rest};
    for (size_t i = 0; i < heard.size(); ++i)
        EXPECT_EQ(heard[i].end - heard[i].start, expected[i]) << "tone " << i;
    EXPECT_EQ(heard[3].start - heard[2].end, SoundClock::framesFor(engine->selcallRepeatPause()));
}
