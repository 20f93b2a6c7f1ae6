#include "SelcallDecoder.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr size_t kCodeTones = 5;
constexpr double kBelow = 0.02;      // a tone may be this share below its frequency,
constexpr double kAbove = 0.02;      // or above it
constexpr double kLength = 0.15;     // its length this share off the standard's
constexpr double kMeasuring = 0.003; // seconds a tone's measured length may be off besides
// A sequence is over once nothing has followed its last tone for this long.
constexpr double kOverAfter = 0.03;

bool near(double hz, double nominal)
{
    return hz >= nominal * (1 - kBelow) && hz <= nominal * (1 + kAbove);
}

} // namespace

SelcallDecoder::SelcallDecoder(std::vector<SelcallListening> standards)
    : standards_(std::move(standards))
{
}

void SelcallDecoder::add(const ToneSegmenter::Tone& tone, std::vector<DetectedEvent>& events)
{
    if (tone.afterSilence)
        close(events);
    sequence_.push_back(tone);
    // Longer than a code: it cannot become one, and must not grow without end.
    if (sequence_.size() > kCodeTones + 1)
        sequence_.erase(sequence_.begin());
}

void SelcallDecoder::advance(double now, std::vector<DetectedEvent>& events)
{
    if (!sequence_.empty() && now - sequence_.back().end > kOverAfter)
        close(events);
}

void SelcallDecoder::finish(std::vector<DetectedEvent>& events)
{
    close(events);
}

void SelcallDecoder::close(std::vector<DetectedEvent>& events)
{
    if (sequence_.size() == kCodeTones) {
        for (const SelcallListening& standard : standards_) {
            std::string code;
            if (!decode(standard, code))
                continue;
            DetectedEvent event;
            event.kind = DetectedEvent::Kind::Selcall;
            event.start = sequence_.front().start;
            event.seconds = sequence_.back().end - sequence_.front().start;
            event.standard = standard.id;
            event.code = code;
            events.push_back(event);
            break;
        }
    }
    sequence_.clear();
}

// Each tone a digit or the repeat tone, as long as the standard says; the repeat tone neither
// first nor after another.
bool SelcallDecoder::decode(const SelcallListening& standard, std::string& code) const
{
    code.clear();
    bool repeated = false;
    for (size_t i = 0; i < sequence_.size(); ++i) {
        const ToneSegmenter::Tone& tone = sequence_[i];
        const double nominal = i == 0 && standard.firstToneSeconds > 0 ? standard.firstToneSeconds : standard.toneSeconds;
        if (std::abs((tone.end - tone.start) - nominal) > kLength * nominal + kMeasuring)
            return false;
        const bool repeat = near(tone.hz, standard.repeat);
        const auto digit = std::find_if(standard.digits.begin(), standard.digits.end(),
                                        [&tone](double hz) { return near(tone.hz, hz); });
        if (repeat) {
            if (code.empty() || repeated)
                return false;
            code += code.back();
            repeated = true;
        } else if (digit != standard.digits.end()) {
            code += static_cast<char>('0' + (digit - standard.digits.begin()));
            repeated = false;
        } else {
            return false;
        }
    }
    return true;
}
