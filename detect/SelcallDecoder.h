#pragma once

#include "DetectedEvent.h"
#include "ToneSegmenter.h"

#include <array>
#include <string>
#include <vector>

// A five-tone standard as the receiver listens for it.
struct SelcallListening {
    std::string id;                // as selcall --standard names it
    std::array<double, 10> digits; // Hz, for "0" to "9"
    double repeat = 0;             // Hz of the tone that repeats the digit before
    double toneSeconds = 0;
    double firstToneSeconds = 0;   // 0 when the first tone is as long as the others
};

// Reads five-tone codes from the tones a ToneSegmenter tells: five tones one straight after the
// other, each within its standard's frequency and length, make a code, the repeat tone read as
// the digit before it. Standards listened for at once are tried in the order given; tone length
// tells apart those that share their tones.
class SelcallDecoder {
public:
    explicit SelcallDecoder(std::vector<SelcallListening> standards);

    void add(const ToneSegmenter::Tone& tone, std::vector<DetectedEvent>& events);
    // Time has come to `now` (seconds) with no new tone: a sequence whose last tone ended a while
    // ago is complete.
    void advance(double now, std::vector<DetectedEvent>& events);
    void finish(std::vector<DetectedEvent>& events);

private:
    void close(std::vector<DetectedEvent>& events);
    bool decode(const SelcallListening& standard, std::string& code) const;

    std::vector<SelcallListening> standards_;
    std::vector<ToneSegmenter::Tone> sequence_; // tones that followed each other without a pause
};
