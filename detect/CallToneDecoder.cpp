/*
 * Tones shorter than 0.3 s are ignored; a tone within 1% of a frequency in kTones becomes a Tone
 * event carrying that listed frequency, so 1736 Hz, which is within 17.5 Hz of 1750, is reported
 * as 1750.
 */
#include "CallToneDecoder.h"

#include <cmath>

namespace {

constexpr double kOff = 0.01;        // of the frequency, either way
constexpr double kMinSeconds = 0.3;

} // namespace

void CallToneDecoder::add(const ToneSegmenter::Tone& tone, std::vector<DetectedEvent>& events) const
{
    if (tone.end - tone.start < kMinSeconds)
        return;
    for (const double hz : kTones) {
        if (std::abs(tone.hz - hz) <= kOff * hz) {
            DetectedEvent event;
            event.kind = DetectedEvent::Kind::Tone;
            event.start = tone.start;
            event.seconds = tone.end - tone.start;
            event.hz = static_cast<int>(hz);
            events.push_back(event);
        }
    }
}
