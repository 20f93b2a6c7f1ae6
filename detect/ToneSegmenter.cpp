#include "ToneSegmenter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A window holds a tone while a sine carries at least this share of its energy. A window that
// holds a tone in part reads about the square of that part beside another tone, and the part
// itself beside silence: so a tone's windows reach kShare of a window into silence and
// sqrt(kShare) into another tone.
constexpr double kShare = 0.6;
constexpr double kMinAmplitude = 0.003;   // about -50 dBFS
// Windows within this share of the tone's mean frequency are the same tone. A window partly over
// the next tone reads a frequency between the two; tones of a code lie 6 % or more apart.
constexpr double kSameTone = 0.025;
// A tone of fewer windows (about 16 ms) is the windows over the change from one tone to the next,
// which read a frequency between the two; the shortest tone of any standard, EIA's 33 ms, has
// twice as many.
constexpr int kMinWindows = 5;
// The next tone took over at once when no window between the two fell below this share of the
// first tone's energy, and it began within this many windows of the first's last.
constexpr double kHeldUp = 0.3;
constexpr double kTakeOver = 3.0;

} // namespace

ToneSegmenter::ToneSegmenter(int rate, const std::vector<double>& frequencies)
    : rate_(rate)
    , window_(rate)
    , bank_(frequencies, rate, window_.size())
    , hop_(window_.hop())
{
}

void ToneSegmenter::feed(const float* samples, size_t count, std::vector<Tone>& tones)
{
    window_.feed(samples, count, [this, &tones] { analyse(tones); });
}

void ToneSegmenter::finish(std::vector<Tone>& tones)
{
    // Silence after the end closes a tone as a pause would.
    const std::vector<float> silence(static_cast<size_t>(bank_.window()) * 2 + 1, 0.0f);
    feed(silence.data(), silence.size(), tones);
    if (run_.on)
        tell(run_, silentEnd(run_), tones);
    if (ended_.on)
        tell(ended_, silentEnd(ended_), tones);
    run_ = ended_ = Run{};
}

double ToneSegmenter::toneOf(double energy)
{
    size_t best = 0;
    for (size_t k = 1; k < bins_.size(); ++k) {
        if (std::norm(bins_[k]) > std::norm(bins_[best]))
            best = k;
    }
    if (previous_.empty() || std::abs(bins_[best]) < kMinAmplitude / 2)
        return 0;
    // The phase turns by 2 pi f per second; the window moved on by one hop.
    const double nominal = bank_.frequencies()[best];
    const double turned = std::arg(bins_[best] * std::conj(previous_[best]));
    const double expected = 2.0 * std::numbers::pi * nominal * hop_ / rate_;
    const double hz = nominal + std::remainder(turned - expected, 2.0 * std::numbers::pi) * rate_ / (2.0 * std::numbers::pi * hop_);
    // How much of the window a sine at that frequency holds.
    const int window = window_.size();
    const double step = 2.0 * std::numbers::pi * hz / rate_;
    std::complex<double> sum;
    // The sine's phase turned on by one step a sample: a rotation, rather than a sine and a cosine
    // each sample, which were most of the receiver's work.
    const std::complex<double> turn = std::polar(1.0, -step);
    std::complex<double> phase = 1.0;
    int at = window_.end();
    for (int n = 0; n < window; ++n) {
        sum += static_cast<double>(window_.ring()[at]) * phase;
        phase *= turn;
        if (++at == window)
            at = 0;
    }
    const double amplitude = 2.0 * std::abs(sum) / window;
    if (amplitude < kMinAmplitude || amplitude * amplitude * window / 2.0 < kShare * energy)
        return 0;
    return hz;
}

// The last window that holds the tone reaches kShare of a window into the silence after it, less
// up to a hop: half a hop on average.
double ToneSegmenter::silentEnd(const Run& run) const
{
    return static_cast<double>(run.last) + kShare * bank_.window() + hop_ / 2.0;
}

void ToneSegmenter::tell(const Run& run, double end, std::vector<Tone>& tones) const
{
    if (end <= run.start)
        return;
    tones.push_back({run.sum / run.windows, run.start / rate_, end / rate_, run.afterSilence});
}

// A tone's windows reach kShare of a window into silence, sqrt(kShare) into the next tone. The
// next tone took over at once when the sound never fell quiet in between; the change then lies
// between the last window of the one and the first of the other. A tone of fewer than
// kMinWindows windows is a window over such a change, and is forgotten.
void ToneSegmenter::analyse(std::vector<Tone>& tones)
{
    bank_.measure(window_.ring(), window_.size(), window_.end(), bins_);
    const double energy = window_.energy();
    const double hz = toneOf(energy);
    previous_ = bins_;
    const int64_t window = window_.first();
    const double w = bank_.window();
    if (run_.on && hz > 0 && std::abs(hz - run_.sum / run_.windows) <= kSameTone * hz) {
        run_.last = window;
        run_.sum += hz;
        run_.energy += energy;
        if (++run_.windows == kMinWindows)
            takeOver(tones);
        return;
    }
    if (run_.on && run_.windows >= kMinWindows) {
        ended_ = run_;
        lowest_ = energy;
    }
    run_ = Run{};
    lowest_ = std::min(lowest_, energy);
    if (hz > 0)
        run_ = Run{true, hz, energy, 1, static_cast<double>(window) + (1 - kShare) * w - hop_ / 2.0, window, window, true};
    const bool quiet = lowest_ < kHeldUp * ended_.energy / std::max(1, ended_.windows);
    if (ended_.on && (quiet || static_cast<double>(window - ended_.last) > kTakeOver * w)) {
        tell(ended_, silentEnd(ended_), tones);
        ended_ = Run{};
    }
}

// The tone just became one: the tone before it, if still not known to have ended into silence,
// ended where this one began.
void ToneSegmenter::takeOver(std::vector<Tone>& tones)
{
    if (!ended_.on)
        return;
    run_.start = (static_cast<double>(ended_.last + run_.first) + bank_.window()) / 2;
    run_.afterSilence = false;
    tell(ended_, run_.start, tones);
    ended_ = Run{};
}
