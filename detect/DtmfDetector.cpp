#include "DtmfDetector.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kRows[] = {697, 770, 852, 941};
constexpr double kColumns[] = {1209, 1336, 1477, 1633};
constexpr char kKeys[] = "123A456B789C*0#D";

// A window is the key's while at least this share of its energy is in the key's two tones. A
// window only partly over the key reads about that part, so the key's windows also tell where it
// starts and ends: kShare of a window past its first sample, and before its last.
constexpr double kShare = 0.6;
// What a key's two tones carry of its windows' energy, on average: at least 0.79 for every key
// Q.24 asks to be taken (15 dB signal to noise), at most 0.72 where speech passed for a key.
constexpr double kKeyShare = 0.75;
// How far each of a key's tones may wander about its mean over the key (standard deviation, Hz):
// under 10 for every key Q.24 asks to be taken (the weak tone of a -8 dB twist the most), 18 and
// more for the faster of two sweeping tones that pass a key's pair.
constexpr double kMaxWander = 14.0;
constexpr double kMinAmplitude = 0.003; // each tone, of a full scale of 1: about -50 dBFS
constexpr double kMaxHighTwist = 5.0;   // dB the high tone may be stronger
constexpr double kMaxLowTwist = 9.0;    // dB it may be weaker
constexpr double kMaxOffset = 0.025;    // of the nominal frequency, between 1.5 % and 3.5 %
constexpr double kMinKeySeconds = 0.031; // between 23 ms and 40 ms
constexpr double kMaxGapSeconds = 0.025; // between 10 ms and 40 ms

std::vector<double> keyFrequencies()
{
    std::vector<double> all(std::begin(kRows), std::end(kRows));
    all.insert(all.end(), std::begin(kColumns), std::end(kColumns));
    return all;
}

double decibels(double ratio)
{
    return 20.0 * std::log10(ratio);
}

} // namespace

DtmfDetector::DtmfDetector(int rate)
    : rate_(rate)
    , window_(rate)
    , bank_(keyFrequencies(), rate, window_.size())
    , hop_(window_.hop())
{
}

void DtmfDetector::feed(const float* samples, size_t count, std::vector<DetectedEvent>& events)
{
    window_.feed(samples, count, [this, &events] { analyse(events); });
}

void DtmfDetector::finish(std::vector<DetectedEvent>& events)
{
    // Silence after the end closes a key as a pause would.
    const std::vector<float> silence(static_cast<size_t>(bank_.window() + rate_ * kMaxGapSeconds) + 1, 0.0f);
    feed(silence.data(), silence.size(), events);
    end(events);
}

int DtmfDetector::keyOf(const std::vector<std::complex<double>>& bins, double energy, double& share) const
{
    const auto strongest = [&bins](int from) {
        int best = from;
        for (int k = from + 1; k < from + 4; ++k) {
            if (std::abs(bins[static_cast<size_t>(k)]) > std::abs(bins[static_cast<size_t>(best)]))
                best = k;
        }
        return best;
    };
    const int row = strongest(0);
    const int column = strongest(4);
    const double low = std::abs(bins[static_cast<size_t>(row)]);
    const double high = std::abs(bins[static_cast<size_t>(column)]);
    if (low < kMinAmplitude || high < kMinAmplitude)
        return -1;
    const double twist = decibels(high / low);
    if (twist > kMaxHighTwist || twist < -kMaxLowTwist)
        return -1;
    const double toneEnergy = (low * low + high * high) * bank_.window() / 2.0;
    share = energy > 0 ? toneEnergy / energy : 0;
    if (toneEnergy < kShare * energy)
        return -1;
    return row * 4 + (column - 4);
}

// How far the bin's tone is from its nominal frequency, in Hz: the phase turns by 2 pi f per
// second, and the window moved on by one hop.
double DtmfDetector::offsetOf(int bin) const
{
    const size_t k = static_cast<size_t>(bin);
    const double nominal = bank_.frequencies()[k];
    const double expected = 2.0 * std::numbers::pi * nominal * hop_ / rate_;
    double turned = std::arg(bins_[k] * std::conj(previous_[k])) - expected;
    turned = std::remainder(turned, 2.0 * std::numbers::pi);
    return turned * rate_ / (2.0 * std::numbers::pi * hop_);
}

void DtmfDetector::analyse(std::vector<DetectedEvent>& events)
{
    bank_.measure(window_.ring(), window_.size(), window_.end(), bins_);
    double share = 0;
    const int key = keyOf(bins_, window_.energy(), share);
    follow(key, events);
    if (key >= 0 && run_.key == key) {
        run_.share += share;
        ++run_.windows;
    }
    if (key >= 0 && key == previousKey_ && run_.key == key) {
        for (int tone = 0; tone < 2; ++tone) {
            const double offset = offsetOf(tone == 0 ? key / 4 : 4 + key % 4);
            run_.drift[tone] += offset;
            run_.drift2[tone] += offset * offset;
        }
        ++run_.turns;
    }
    previous_ = bins_;
    previousKey_ = key;
}

void DtmfDetector::follow(int key, std::vector<DetectedEvent>& events)
{
    const int64_t window = window_.first();
    if (run_.key >= 0 && key == run_.key) {
        run_.last = window;
        run_.offSince = -1;
        return;
    }
    if (run_.key >= 0) {
        if (run_.offSince < 0)
            run_.offSince = window;
        // The windows off the key, less those partly over it, are the gap.
        const double gap = static_cast<double>(window - run_.offSince + hop_) - (2 * kShare - 1) * bank_.window();
        if (key >= 0 || gap >= kMaxGapSeconds * rate_)
            end(events);
    }
    if (key >= 0 && run_.key < 0) {
        run_ = Run{};
        run_.key = key;
        run_.first = run_.last = window;
    }
}

void DtmfDetector::end(std::vector<DetectedEvent>& events)
{
    if (run_.key < 0)
        return;
    const Run run = run_;
    run_ = Run{};
    // The key's windows start from (1 - kShare) of a window before it to kShare before its end.
    const double frames = static_cast<double>(run.last - run.first) + (2 * kShare - 1) * bank_.window();
    if (frames < kMinKeySeconds * rate_ || run.turns == 0 || run.share < kKeyShare * run.windows)
        return;
    const double rowOffset = run.drift[0] / run.turns / kRows[run.key / 4];
    const double columnOffset = run.drift[1] / run.turns / kColumns[run.key % 4];
    if (std::abs(rowOffset) > kMaxOffset || std::abs(columnOffset) > kMaxOffset)
        return;
    for (int tone = 0; tone < 2; ++tone) {
        const double mean = run.drift[tone] / run.turns;
        if (run.drift2[tone] / run.turns - mean * mean > kMaxWander * kMaxWander)
            return;
    }
    DetectedEvent event;
    event.kind = DetectedEvent::Kind::Dtmf;
    event.start = (static_cast<double>(run.first) + (1 - kShare) * bank_.window()) / rate_;
    event.seconds = frames / rate_;
    event.key = std::string(1, kKeys[run.key]);
    events.push_back(event);
}
