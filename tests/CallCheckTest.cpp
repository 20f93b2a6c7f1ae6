// A call heard back and judged: what is heard as sent passes; a key too many, a key missing,
// another program's tone mixed in, a code heard once of two, a tone cut short all fail, and the
// line says what was heard.

#include "CallCheck.h"
#include "SelcallStandards.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

constexpr int kRate = 44100;

CallCheck::Verdict judged(CallCheck check, const std::vector<float>& samples)
{
    check.start(kRate);
    // In blocks of a sound device's size: the verdict does not depend on them.
    for (size_t at = 0; at < samples.size(); at += 1024)
        check.feed(samples.data() + at, std::min<size_t>(1024, samples.size() - at));
    return check.finish();
}

std::vector<float> keys(const std::string& sent)
{
    TestSignals::DtmfSending how;
    how.rate = kRate;
    return TestSignals::dtmf(sent, how);
}

// Another program's sound in the call: a sine from the given second on, for as long as given.
std::vector<float> withTone(std::vector<float> samples, double hz, double from, double seconds)
{
    const auto first = static_cast<size_t>(from * kRate);
    const size_t end = first + static_cast<size_t>(seconds * kRate);
    samples.resize(std::max(samples.size(), end));
    for (size_t i = first; i < end; ++i)
        samples[i] += 0.2f * static_cast<float>(std::sin(2 * std::numbers::pi * hz * static_cast<double>(i) / kRate));
    return samples;
}

std::vector<float> tone(double hz, double seconds)
{
    TestSignals::ToneSending how;
    TestSignals::ToneSignal signal(how);
    signal.tone(hz, seconds);
    return signal.samples();
}

std::vector<float> codes(const std::string& code, int times)
{
    TestSignals::ToneSending how;
    TestSignals::ToneSignal signal(how);
    for (int i = 0; i < times; ++i) {
        signal.code(SelcallStandards::zvei1(), code);
        signal.pause(0.6);
    }
    return signal.samples();
}

struct Case {
    const char* name;
    std::u16string sent;
    std::string played;
    bool asSent;
    const char* line;
};

class DialStrings : public testing::TestWithParam<Case> {};

TEST_P(DialStrings, AreJudgedByTheKeysHeard)
{
    const Case& c = GetParam();
    const CallCheck::Verdict verdict = judged(CallCheck::dtmf(c.sent), keys(c.played));
    EXPECT_EQ(verdict.heardAsSent, c.asSent);
    EXPECT_EQ(verdict.line, c.line);
}

INSTANTIATE_TEST_SUITE_P(
    CallCheck, DialStrings,
    testing::Values(Case{"asSent", u"1234567890", "1234567890", true, "verified: 1234567890 heard as sent"},
                    Case{"pausesSoundNothing", u"12,,34", "1234", true, "verified: 1234 heard as sent"},
                    Case{"aKeyTooMany", u"1234567890", "12344567890", false,
                         "NOT verified: sent 1234567890, heard 12344567890 (they part at key 5)"},
                    Case{"aKeyMissing", u"123", "12", false, "NOT verified: sent 123, heard 12 (they part at key 3)"},
                    Case{"moreAfterTheLast", u"12", "129", false, "NOT verified: sent 12, heard 129 (more was heard after the last key)"},
                    Case{"nothing", u"5", "", false, "NOT verified: sent 5, heard no keys (nothing was heard)"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CallCheck, AnotherProgramsToneIsNamed)
{
    const std::vector<float> heard = withTone(keys("123"), 1750, 0.5, 1.0);
    const CallCheck::Verdict verdict = judged(CallCheck::dtmf(u"123"), heard);
    EXPECT_FALSE(verdict.heardAsSent);
    EXPECT_EQ(verdict.line, "NOT verified: sent 123, heard 123 (the keys were right); also heard a 1750 Hz tone");
}

TEST(CallCheck, FiveToneCodesCountTheirPasses)
{
    SelcallStandard zvei = SelcallStandards::zvei1();
    EXPECT_EQ(judged(CallCheck::selcall(zvei, u"21534", true), codes("21534", 2)).line, "verified: ZVEI-1 21534 21534 heard as sent");
    const CallCheck::Verdict once = judged(CallCheck::selcall(zvei, u"21534", true), codes("21534", 1));
    EXPECT_FALSE(once.heardAsSent);
    EXPECT_EQ(once.line, "NOT verified: sent ZVEI-1 21534 21534, heard ZVEI-1 21534");
    const CallCheck::Verdict other = judged(CallCheck::selcall(zvei, u"21534", false), codes("21535", 1));
    EXPECT_EQ(other.line, "NOT verified: sent ZVEI-1 21534, heard ZVEI-1 21535");
}

TEST(CallCheck, ATonesPitchAndLengthAreMeasured)
{
    EXPECT_EQ(judged(CallCheck::tone(1000, 1.0), tone(1000, 1.0)).line, "verified: 1000 Hz for 1.00 s heard as sent");
    const CallCheck::Verdict short_ = judged(CallCheck::tone(1000, 1.0), tone(1000, 0.5));
    EXPECT_FALSE(short_.heardAsSent);
    EXPECT_EQ(short_.line, "NOT verified: sent 1000 Hz for 1.00 s, heard it for 0.50 s and 0.00 s of other sound");
    const CallCheck::Verdict wrong = judged(CallCheck::tone(1000, 1.0), tone(1200, 1.0));
    EXPECT_FALSE(wrong.heardAsSent);
    EXPECT_FALSE(judged(CallCheck::tone(1750, 2.0), withTone(tone(1750, 2.0), 697, 0.5, 0.5)).heardAsSent);
    // A radio's voice operation woken by a lead-in first: the lead-in is no other sound.
    TestSignals::ToneSignal voiced(TestSignals::ToneSending{});
    voiced.tone(330, 0.3);
    voiced.tone(1000, 1.0);
    EXPECT_TRUE(judged(CallCheck::tone(1000, 1.0, 330), voiced.samples()).heardAsSent);
    EXPECT_FALSE(judged(CallCheck::tone(1000, 1.0), voiced.samples()).heardAsSent);
}

} // namespace
