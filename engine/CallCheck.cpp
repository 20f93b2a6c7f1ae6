/*
 * Checks one call by hearing it back and comparing the result with what was sent. A factory sets
 * up the call's kind, the text it should produce and what the receiver listens for. After start(),
 * feed() passes samples to a fresh Receiver and, for a tone, also measures 10 ms stretches.
 * finish() flushes the receiver and judges by kind. Each kind builds a Verdict whose line a person
 * can read.
 */
#include "CallCheck.h"

#include "SelcallStandards.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

namespace {

// A tone heard back lasts its length give or take this much: fades, and the receiver's window.
constexpr double kToneSlack = 0.1;
// Of a stretch's power, the share the tone must carry for the stretch to be the tone's.
constexpr double kToneShare = 0.8;
// Quieter stretches are silence, whatever they hold.
constexpr double kSilence = 1e-4;

// Each UTF-16 unit is cast to char on its own, so only ASCII keys and codes come through
// unchanged.
std::string ascii(const std::u16string& text)
{
    std::string out;
    for (const char16_t c : text)
        out += static_cast<char>(c);
    return out;
}

// Names an event that was heard but not sent, for the "also heard" tail of a verdict line; a
// selective call shows its standard's display name when the id is known, or the raw id otherwise.
std::string described(const DetectedEvent& event)
{
    switch (event.kind) {
    case DetectedEvent::Kind::Dtmf:
        return "DTMF " + event.key;
    case DetectedEvent::Kind::Selcall: {
        const SelcallStandard* standard = SelcallStandards::find(event.standard);
        return (standard ? std::string(standard->name) : event.standard) + " " + event.code;
    }
    case DetectedEvent::Kind::Tone:
        return "a " + std::to_string(event.hz) + " Hz tone";
    }
    return {};
}

// Where two strings part: "from the 3rd key", for a person to find the fault.
std::string whereTheyPart(const std::string& sent, const std::string& heard)
{
    // mismatch gives the first position where the two strings differ; adding one makes it count
    // from 1. Sent "123" and heard "124" part at index 2, so this reads "key 3".
    const auto parted = std::mismatch(sent.begin(), sent.end(), heard.begin(), heard.end());
    const size_t at = static_cast<size_t>(parted.first - sent.begin()) + 1;
    // Tested after the mismatch so that an empty hearing is reported as such, not as parting at
    // key 1.
    if (heard.empty())
        return "nothing was heard";
    // When heard runs past sent, such as "1234" against "123", mismatch stops at the end of sent,
    // so at is 4, past the last key.
    if (at > sent.size())
        return "more was heard after the last key";
    return "they part at key " + std::to_string(at);
}

} // namespace

// code_ copies sent_ here, which works because sent_ is declared before code_; the selcall and
// tone factories then overwrite it.
CallCheck::CallCheck(Kind kind, std::string sent, Listening listening)
    : kind_(kind)
    , sent_(std::move(sent))
    , code_(sent_)
    , listening_(std::move(listening))
{
}

CallCheck::CallCheck(CallCheck&&) noexcept = default;
CallCheck& CallCheck::operator=(CallCheck&&) noexcept = default;
CallCheck::~CallCheck() = default;

CallCheck CallCheck::dtmf(const std::u16string& keys)
{
    std::string sent = ascii(keys);
    // Heard keys never include commas, so removing them is what lets "12,3" compare equal to a
    // heard "123".
    std::erase(sent, ','); // a pause sounds nothing
    return CallCheck(Kind::Dtmf, sent, Listening{});
}

CallCheck CallCheck::selcall(const SelcallStandard& standard, const std::u16string& code, bool twice)
{
    Listening listening;
    // The receiver listens only for the standard the call goes out in.
    listening.standards = {SelcallStandards::listening(standard)};
    const std::string one = ascii(code);
    // A twice-sent code is expected as "code code", the same single-space join that judgeCodes
    // builds from the codes it hears.
    CallCheck check(Kind::Selcall, twice ? one + " " + one : one, std::move(listening));
    check.code_ = one;
    check.standard_ = std::string(standard.name);
    check.standardId_ = std::string(standard.id);
    check.twice_ = twice;
    return check;
}

CallCheck CallCheck::tone(int hz, double seconds, int leadInHz)
{
    // sent_ is the readable "1750 Hz" form used in verdict lines, while code_ keeps only the
    // digits for the call record.
    CallCheck check(Kind::Tone, std::to_string(hz) + " Hz", Listening{});
    check.hz_ = hz;
    check.code_ = std::to_string(hz);
    check.leadInHz_ = leadInHz;
    check.seconds_ = seconds;
    return check;
}

// Must come before feed(). A fresh Receiver is made and everything heard or counted is cleared, so
// a second start begins from nothing.
void CallCheck::start(int rate)
{
    rate_ = rate;
    receiver_ = std::make_unique<Receiver>(rate, listening_);
    heard_.clear();
    block_.clear();
    toneBlocks_ = loudBlocks_ = 0;
}

void CallCheck::feed(const float* samples, size_t count)
{
    // Every kind goes through the receiver, so a tone check still collects keys or codes that
    // sound during it.
    receiver_->feed(samples, count, heard_);
    if (kind_ == Kind::Tone)
        measureTone(samples, count);
}

namespace {

// Goertzel's power at one pitch in a stretch, on the scale of the stretch's summed squares.
double powerAt(const std::vector<float>& block, int hz, int rate)
{
    // Goertzel recursion: only the last two filter states are kept. The closing expression is the
    // squared magnitude at hz, scaled by 2/N. For a sine of amplitude A that fills whole cycles of
    // the stretch, this is about A²N/2, the same as the stretch's summed squares, so the ratio to
    // power nears 1.
    const double coefficient = 2 * std::cos(2 * std::numbers::pi * hz / rate);
    double before = 0, last = 0;
    for (const float sample : block) {
        const double next = sample + coefficient * last - before;
        before = last;
        last = next;
    }
    return (last * last + before * before - coefficient * last * before) * 2 / static_cast<double>(block.size());
}

} // namespace

// The power at the tone's pitch against the stretch's whole power: any pitch, not only the
// receiver's call tones.
void CallCheck::measureTone(const float* samples, size_t count)
{
    // One stretch is a hundredth of a second of samples, for example 480 at 48000 Hz. block_
    // carries a partial stretch over to the next feed(), and a partial stretch still unfilled when
    // the input ends is never counted.
    const size_t size = static_cast<size_t>(rate_ / 100);
    for (size_t i = 0; i < count; ++i) {
        block_.push_back(samples[i]);
        if (block_.size() < size)
            continue;
        double power = 0;
        for (const float sample : block_)
            power += static_cast<double>(sample) * sample;
        // A stretch dominated by the lead-in pitch counts as neither tone nor noise, so a lead-in
        // before the tone does not fail the check.
        const bool leadIn = leadInHz_ > 0 && powerAt(block_, leadInHz_, rate_) >= kToneShare * power;
        // The threshold is on mean square, not the sum, so it does not depend on the sample rate.
        if (power / static_cast<double>(size) > kSilence && !leadIn) {
            ++loudBlocks_;
            toneBlocks_ += powerAt(block_, hz_, rate_) >= kToneShare * power ? 1 : 0;
        }
        block_.clear();
    }
}

CallCheck::Verdict CallCheck::finish()
{
    // Flushes what the receiver still holds into heard_ before judging, so an event at the very
    // end counts.
    receiver_->finish(heard_);
    switch (kind_) {
    case Kind::Dtmf:
        return judgeKeys();
    case Kind::Selcall:
        return judgeCodes();
    case Kind::Tone:
        return judgeTone();
    }
    return {};
}

// What else was heard: another program's sound, a tone from nowhere.
std::vector<DetectedEvent> CallCheck::othersThan(DetectedEvent::Kind expected) const
{
    // Keeps events of any other kind, in the order they were heard.
    std::vector<DetectedEvent> others;
    std::copy_if(heard_.begin(), heard_.end(), std::back_inserter(others),
                 [expected](const DetectedEvent& event) { return event.kind != expected; });
    return others;
}

namespace {

// Gives "; also heard X, Y" for a verdict line, or an empty string when there is nothing else.
std::string alsoHeard(const std::vector<DetectedEvent>& others)
{
    std::string line;
    for (const DetectedEvent& event : others)
        line += (line.empty() ? "; also heard " : ", ") + described(event);
    return line;
}

} // namespace

CallCheck::Verdict CallCheck::judgeKeys() const
{
    // The fields are heardAsSent, line, sent, heard and others. heard is filled below from the
    // keys alone.
    Verdict verdict{false, {}, sent_, {}, othersThan(DetectedEvent::Kind::Dtmf)};
    for (const DetectedEvent& event : heard_) {
        if (event.kind == DetectedEvent::Kind::Dtmf)
            verdict.heard += event.key;
    }
    const std::string& keys = verdict.heard;
    // Right keys are not enough: any other kind of event heard during the call also fails it.
    verdict.heardAsSent = keys == sent_ && verdict.others.empty();
    if (verdict.heardAsSent) {
        verdict.line = "verified: " + sent_ + " heard as sent";
        return verdict;
    }
    // When the keys match, only the other sounds failed the call, and the line says so rather than
    // naming a key where they part.
    const std::string how = keys == sent_ ? "the keys were right" : whereTheyPart(sent_, keys);
    verdict.line = "NOT verified: sent " + sent_ + ", heard " + (keys.empty() ? "no keys" : keys) + " (" + how + ")"
        + alsoHeard(verdict.others);
    return verdict;
}

CallCheck::Verdict CallCheck::judgeCodes() const
{
    Verdict verdict{false, {}, sent_, {}, othersThan(DetectedEvent::Kind::Selcall)};
    for (const DetectedEvent& event : heard_) {
        if (event.kind == DetectedEvent::Kind::Selcall)
            verdict.heard += (verdict.heard.empty() ? "" : " ") + event.code;
    }
    const std::string& codes = verdict.heard;
    const std::string what = standard_ + " " + sent_;
    verdict.heardAsSent = codes == sent_ && verdict.others.empty();
    if (verdict.heardAsSent)
        verdict.line = "verified: " + what + " heard as sent";
    else
        verdict.line = "NOT verified: sent " + what + ", heard " + (codes.empty() ? std::string("no code") : standard_ + " " + codes)
            + alsoHeard(verdict.others);
    return verdict;
}

CallCheck::Verdict CallCheck::judgeTone() const
{
    // Each counted stretch is 10 ms, so dividing by 100 gives seconds. noise is loud stretches
    // where the tone did not dominate.
    const double heard = toneBlocks_ / 100.0;
    const double noise = (loudBlocks_ - toneBlocks_) / 100.0;
    // The allowance grows with length: for 2 s it is 0.1 + 0.04 = 0.14 s, so between 1.86 and 2.14
    // s of tone passes. The tone also passes only if no more than 0.1 s of other sound was heard.
    const bool long_enough = std::abs(heard - seconds_) <= kToneSlack + 0.02 * seconds_;
    char line[160];
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", heard);
    if (long_enough && noise <= kToneSlack) {
        std::snprintf(line, sizeof line, "verified: %s for %s s heard as sent", sent_.c_str(), seconds);
        // A tone verdict never lists other events; anything else heard shows up only as seconds of
        // other sound.
        return {true, line, sent_, seconds, {}};
    }
    std::snprintf(line, sizeof line, "NOT verified: sent %s for %.2f s, heard it for %s s and %.2f s of other sound",
                  sent_.c_str(), seconds_, seconds, noise);
    return {false, line, sent_, seconds, {}};
}
