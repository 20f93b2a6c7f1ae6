#pragma once

#include "SelcallStandard.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// Signals a receiver must take or refuse, made to order: for the detectors' tests and for the
// comparison of decoders in bench/, which must judge every decoder on the same samples.
namespace TestSignals {

constexpr char kDtmfKeys[] = "123A456B789C*0#D";

// How DTMF keys are sent: every figure a receiver must take or refuse.
struct DtmfSending {
    int rate = 8000;
    double tone = 0.070;  // seconds
    double gap = 0.070;
    double level = -10;   // dBFS of the low tone's peak
    double twist = 0;     // dB the high tone is stronger
    double lowOffset = 0; // of the nominal frequency
    double highOffset = 0;
    double snr = 0;       // dB against white noise over the whole band; 0 for none
    double dropout = 0;   // seconds of silence in the middle of each tone
};

// The keys one after the other, each followed by the gap; the first after a gap as well.
std::vector<float> dtmf(const std::string& keys, const DtmfSending& how, uint32_t seed = 1);

// How five-tone codes and call tones are sent.
struct ToneSending {
    int rate = 44100;
    double level = -10;       // dBFS of each tone's peak
    double snr = 0;           // dB against white noise over the whole band; 0 for none
    double offset = 0;        // of each tone's frequency
    double jitter = 0;        // each tone's length off by up to this share, either way
    double lead = 0.2;        // silence before and after
};

// Single tones one after the other, as a five-tone encoder or a call-tone button sends them.
class ToneSignal {
public:
    explicit ToneSignal(const ToneSending& how);

    void tone(double hz, double seconds);
    void pause(double seconds);
    // A code as an encoder sends it: a digit that equals the one before is sent as the repeat
    // tone. tones may be fewer or more than the digits, which then repeat.
    void code(const SelcallStandard& standard, const std::string& digits, int tones = 5);
    // What was sent, the lead after it, and the noise over all of it.
    std::vector<float> samples();

private:
    ToneSending how_;
    std::vector<float> samples_;
    std::mt19937 random_{3};
};

} // namespace TestSignals
