/*
 * Builds test signals sample by sample as floats. dtmf() lays each key's two sines between gaps.
 * ToneSignal appends single tones and pauses to one buffer, which samples() closes with the
 * trailing lead before adding noise. Levels in dB become linear peaks as 10^(dB/20), so -10 dBFS
 * is about 0.316. Noise is Gaussian from a fixed seed, so a run repeats its samples.
 */
#include "TestSignals.h"

#include <cmath>
#include <numbers>

namespace TestSignals {

namespace {

constexpr double kRows[] = {697, 770, 852, 941};
constexpr double kColumns[] = {1209, 1336, 1477, 1633};

} // namespace

std::vector<float> dtmf(const std::string& keys, const DtmfSending& how, uint32_t seed)
{
    // The leading gap: 0.070 s at 8000 Hz is 560 zero samples before the first key.
    std::vector<float> out(static_cast<size_t>(how.rate * how.gap));
    const double low = std::pow(10.0, how.level / 20.0);
    const double high = low * std::pow(10.0, how.twist / 20.0);
    for (const char key : keys) {
        // The key's index gives its row as index / 4 and its column as index % 4; '5' is at index
        // 5, so it sends 770 Hz and 1336 Hz.
        const size_t at = std::string(kDtmfKeys).find(key);
        const double f1 = kRows[at / 4] * (1 + how.lowOffset);
        const double f2 = kColumns[at % 4] * (1 + how.highOffset);
        const int length = static_cast<int>(std::lround(how.rate * how.tone));
        // The hole is centred: a 560-sample tone with 0.02 s of dropout at 8000 Hz is silent on
        // samples 200 to 359.
        const int holeFrom = static_cast<int>((length - how.rate * how.dropout) / 2);
        const int holeTo = holeFrom + static_cast<int>(how.rate * how.dropout);
        for (int n = 0; n < length; ++n) {
            const double t = static_cast<double>(n) / how.rate;
            const bool hole = n >= holeFrom && n < holeTo && how.dropout > 0;
            out.push_back(hole ? 0.0f
                               : static_cast<float>(low * std::sin(2 * std::numbers::pi * f1 * t)
                                                    + high * std::sin(2 * std::numbers::pi * f2 * t)));
        }
        out.resize(out.size() + static_cast<size_t>(how.rate * how.gap));
    }
    if (how.snr != 0) {
        // The signal's power while a key sounds, against noise over the whole band.
        const double power = (low * low + high * high) / 2;
        // The noise variance is that power over 10^(snr/10), so 10 dB gives a tenth of it.
        std::normal_distribution<double> noise(0.0, std::sqrt(power / std::pow(10.0, how.snr / 10.0)));
        std::mt19937 random(seed);
        for (float& sample : out)
            sample += static_cast<float>(noise(random));
    }
    return out;
}

ToneSignal::ToneSignal(const ToneSending& how)
    : how_(how)
    , samples_(static_cast<size_t>(how.rate * how.lead))
{
}

void ToneSignal::tone(double hz, double seconds)
{
    const double amplitude = std::pow(10.0, how_.level / 20.0);
    const int length = static_cast<int>(std::lround(seconds * how_.rate));
    for (int n = 0; n < length; ++n)
        samples_.push_back(static_cast<float>(amplitude * std::sin(2 * std::numbers::pi * hz * (1 + how_.offset) * n / how_.rate)));
}

void ToneSignal::pause(double seconds)
{
    samples_.resize(samples_.size() + static_cast<size_t>(seconds * how_.rate));
}

void ToneSignal::code(const SelcallStandard& standard, const std::string& digits, int tones)
{
    std::uniform_real_distribution<double> off(-how_.jitter, how_.jitter);
    // Reset to 0 after a repeat, so a third equal digit goes out as the digit again rather than as
    // a second repeat tone.
    char before = 0;
    for (int i = 0; i < tones; ++i) {
        const char digit = digits[static_cast<size_t>(i) % digits.size()];
        const bool repeat = digit == before;
        before = repeat ? 0 : digit;
        tone(repeat ? standard.repeatFrequency : standard.digitFrequencies[static_cast<size_t>(digit - '0')],
             standard.toneSeconds * (1 + off(random_)));
    }
}

std::vector<float> ToneSignal::samples()
{
    pause(how_.lead);
    std::vector<float> out = samples_;
    if (how_.snr != 0) {
        const double amplitude = std::pow(10.0, how_.level / 20.0);
        // Noise power is measured against one sine of the given peak: amplitude² / 2 over
        // 10^(snr/10).
        std::normal_distribution<double> noise(0.0, std::sqrt(amplitude * amplitude / 2 / std::pow(10.0, how_.snr / 10.0)));
        for (float& sample : out)
            sample += static_cast<float>(noise(random_));
    }
    return out;
}

} // namespace TestSignals
