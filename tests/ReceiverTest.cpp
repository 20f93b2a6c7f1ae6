/*
 * Feeds synthetic signals from TestSignals through Receiver and compares the events it reports,
 * written as short text lines, with what was sent. Selcall codes are tried for every standard
 * under other sample rates, frequency offsets, length jitter and noise. Other tests cover repeated
 * and partial codes, standards that differ only in tone length, call tones with their start and
 * length, and one stream with codes, call tones and a DTMF key fed in blocks of many sizes.
 */
#include "CaseName.h"
#include "Receiver.h"
#include "SelcallStandards.h"
#include "TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using Sending = TestSignals::ToneSending;
using Signal = TestSignals::ToneSignal;

// Builds a Listening that accepts only the named standards; the result of find() is dereferenced
// unchecked, so each id must be one SelcallStandards knows.
Listening listeningFor(std::initializer_list<const char*> ids)
{
    Listening listening;
    for (const char* id : ids)
        listening.standards.push_back(SelcallStandards::listening(*SelcallStandards::find(id)));
    return listening;
}

// Feeds the samples in blocks of the given size, the last one shorter when the length is no
// multiple of it, then calls finish() so the receiver can add what it still holds once the stream
// has ended.
std::vector<DetectedEvent> hear(const std::vector<float>& samples, int rate, const Listening& listening, size_t block = 4096)
{
    Receiver receiver(rate, listening);
    std::vector<DetectedEvent> events;
    for (size_t at = 0; at < samples.size(); at += block)
        receiver.feed(samples.data() + at, std::min(block, samples.size() - at), events);
    receiver.finish(events);
    return events;
}

// Each event as a line: "zvei1 11233", "tone 1750", "dtmf 5".
std::vector<std::string> said(const std::vector<DetectedEvent>& events)
{
    std::vector<std::string> lines;
    for (const DetectedEvent& event : events) {
        // Each kind fills different fields: key for DTMF, standard and code for selcall, hz for
        // call tones.
        switch (event.kind) {
        case DetectedEvent::Kind::Dtmf:
            lines.push_back("dtmf " + event.key);
            break;
        case DetectedEvent::Kind::Selcall:
            lines.push_back(event.standard + " " + event.code);
            break;
        case DetectedEvent::Kind::Tone:
            lines.push_back("tone " + std::to_string(event.hz));
            break;
        }
    }
    return lines;
}

using Lines = std::vector<std::string>;

struct CodeCase {
    const char* name;
    Sending how;
};

// Every standard, every digit and the repeat tone, under what a receiver meets on the air.
const CodeCase kCodeCases[] = {
    {"clean", {}},
    {"at 8 kHz", {.rate = 8000}},
    {"at 48 kHz", {.rate = 48000}},
    {"1 % high", {.offset = 0.01}},
    {"1.5 % low", {.offset = -0.015}},
    {"lengths 10 % off", {.jitter = 0.10}},
    {"-30 dBFS at 20 dB signal to noise, lengths 10 % off", {.level = -30, .snr = 20, .jitter = 0.10}},
};

class SelcallCases : public ::testing::TestWithParam<CodeCase> {};

TEST_P(SelcallCases, EveryStandardsCodesAreHeard)
{
    const Sending& how = GetParam().how;
    for (const SelcallStandard& standard : SelcallStandards::all()) {
        Signal signal(how);
        // The 0.3 s pause after each code separates it from the next, so four calls are expected
        // per standard, in the order sent.
        const Lines codes{"12345", "67890", "11233", "90001"};
        Lines expected;
        for (const std::string& code : codes) {
            signal.code(standard, code);
            signal.pause(0.3);
            expected.push_back(std::string(standard.id) + " " + code);
        }
        // The temporary std::string lives until the end of the full expression, which covers the
        // listeningFor call that reads its c_str().
        const Listening listening = listeningFor({std::string(standard.id).c_str()});
        EXPECT_EQ(said(hear(signal.samples(), how.rate, listening)), expected) << standard.id;
    }
}

INSTANTIATE_TEST_SUITE_P(OnTheAir, SelcallCases, ::testing::ValuesIn(kCodeCases),
                         [](const ::testing::TestParamInfo<CodeCase>& info) { return caseName(info.param.name); });

TEST(Receiver, ACodeSentTwiceIsTwoCallsAndPartsOfCodesAreNone)
{
    const SelcallStandard& zvei = SelcallStandards::zvei1();
    Signal signal({});
    signal.code(zvei, "19382");
    signal.pause(0.6);
    signal.code(zvei, "19382");
    signal.pause(0.6);
    // The third argument gives the number of tones sent; neither four nor six tones may be
    // reported as a five-tone call.
    signal.code(zvei, "1938", 4); // four tones
    signal.pause(0.6);
    signal.code(zvei, "123456", 6); // six tones
    signal.pause(0.6);
    // A single 0.2 s tone matches neither a code nor, being shorter than a call tone, a call tone,
    // so nothing is reported.
    signal.tone(1060, 0.2); // one tone too long
    EXPECT_EQ(said(hear(signal.samples(), 44100, listeningFor({"zvei1"}))), (Lines{"zvei1 19382", "zvei1 19382"}));
}

// CCIR-1, CCIR-2 and EEA share their tones; only the length tells them apart.
TEST(Receiver, ToneLengthTellsApartStandardsThatShareTheirTones)
{
    Signal signal({});
    for (const char* id : {"ccir2", "eea", "ccir1"}) {
        signal.code(*SelcallStandards::find(id), "45678");
        signal.pause(0.5);
    }
    // With all three standards heard at once, each code must be given the standard whose tone
    // length matches, in the order sent.
    EXPECT_EQ(said(hear(signal.samples(), 44100, listeningFor({"ccir1", "ccir2", "eea"}))),
              (Lines{"ccir2 45678", "eea 45678", "ccir1 45678"}));
}

TEST(Receiver, CallTonesAreToldWhenTheyEndWithTheirLength)
{
    Signal signal({});
    signal.tone(1750, 0.5);
    signal.pause(0.3);
    signal.tone(1736, 2.0); // as many radios send it
    signal.pause(0.3);
    signal.tone(2135, 1.0);
    signal.pause(0.3);
    signal.tone(1750, 0.2); // too short
    signal.pause(0.3);
    signal.tone(1800, 1.0); // not a call tone
    // An empty Listening still reports call tones; 1736 Hz is reported as 1750, while the 0.2 s
    // tone and the 1800 Hz tone give nothing.
    const std::vector<DetectedEvent> events = hear(signal.samples(), 44100, Listening{});
    ASSERT_EQ(said(events), (Lines{"tone 1750", "tone 1750", "tone 2135"}));
    EXPECT_NEAR(events[0].start, 0.2, 0.004);
    EXPECT_NEAR(events[0].seconds, 0.5, 0.004);
    EXPECT_NEAR(events[1].seconds, 2.0, 0.004);
    EXPECT_NEAR(events[2].seconds, 1.0, 0.004);
}

// Keys, codes and call tones on one stream; in blocks of any size the same events.
TEST(Receiver, EverythingAtOnceInBlocksOfAnySize)
{
    const int rate = 16000;
    Signal signal({.rate = rate});
    signal.code(SelcallStandards::zvei1(), "21534");
    signal.pause(0.2);
    signal.tone(1750, 0.4);
    signal.pause(0.2);
    std::vector<float> samples = signal.samples();
    const double low = 697, high = 1209; // the key "1"
    // rate / 10 samples is 0.1 s of the key, 1600 samples at 16 kHz; the resize then appends rate
    // / 5, 3200 zero samples, so the key ends before the stream does.
    for (int n = 0; n < rate / 10; ++n)
        samples.push_back(static_cast<float>(0.2 * std::sin(2 * std::numbers::pi * low * n / rate)
                                             + 0.2 * std::sin(2 * std::numbers::pi * high * n / rate)));
    samples.resize(samples.size() + rate / 5);
    const Listening listening = listeningFor({"zvei1"});
    // A block as long as the samples feeds everything in one call and gives the events the split
    // runs are compared with.
    const std::vector<DetectedEvent> whole = hear(samples, rate, listening, samples.size());
    EXPECT_EQ(said(whole), (Lines{"zvei1 21534", "tone 1750", "dtmf 1"}));
    // Block sizes from one sample to 1000 must give the same events with exactly equal start
    // times, so reported timing cannot depend on where blocks are cut.
    for (const size_t block : {size_t(1), size_t(13), size_t(160), size_t(1000)}) {
        const std::vector<DetectedEvent> parts = hear(samples, rate, listening, block);
        EXPECT_EQ(said(parts), said(whole)) << block;
        for (size_t i = 0; i < std::min(parts.size(), whole.size()); ++i)
            EXPECT_EQ(parts[i].start, whole[i].start) << block;
    }
}

} // namespace
