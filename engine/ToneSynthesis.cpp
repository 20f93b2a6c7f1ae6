#include "ToneSynthesis.h"

#include "VectorClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// The fast path computes each sine in double precision, eight frames at a time, and rounds it
// to single precision, which agrees with the C library's sinf to within one unit in the last
// place. Such a unit can move a sample across a 16-bit quantisation step only when the sample
// sits next to one; those few samples (one or two in a hundred) are recomputed with the plain
// loop, so the WAV image is the same bit for bit as the reference's.

// The helpers below are inlined into each clone; their out-of-line ABI never matters.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

constexpr double kPi = 3.141592653589793;

constexpr int kLanes = 8;
using Doubles = double __attribute__((vector_size(kLanes * sizeof(double))));
using Floats = float __attribute__((vector_size(kLanes * sizeof(float))));
using Longs = int64_t __attribute__((vector_size(kLanes * sizeof(int64_t))));
using Ints = int32_t __attribute__((vector_size(kLanes * sizeof(int32_t))));

// π split in two: the first part has 32 significant bits, so its products with quotients
// below 2^20 are exact and the reduction loses next to nothing.
constexpr double kPiA = 3.14159265346825122833251953125;
constexpr double kPiB = 1.2154201012607932e-10;
constexpr double kInvPi = 0.3183098861837907;
constexpr double kRoundShifter = 6755399441055744.0; // 1.5 × 2^52: adding it rounds to an integer
// Tones above this take the plain loop: their phases leave the range where the rounding
// correction below stays exact enough (phases below 2^18).
constexpr double kMaxFrequency = 40000.0;
// sin and cos are computed afresh every this many iterations (256 frames).
constexpr int kReseedInterval = 32;
// Beyond this many frames the frame counter wraps; the rest of such a buffer takes the plain loop.
constexpr int32_t kMaxFastFrames = 1 << 30;

// Taylor coefficients of sin up to x^13: below 7e-10 of error on [-π/2, π/2], a hundredth of
// a unit in the last place of a float.
constexpr double kS3 = -1.0 / 6.0;
constexpr double kS5 = 1.0 / 120.0;
constexpr double kS7 = -1.0 / 5040.0;
constexpr double kS9 = 1.0 / 362880.0;
constexpr double kS11 = -1.0 / 39916800.0;
constexpr double kS13 = 1.0 / 6227020800.0;

int32_t frameCounter(int32_t n)
{
    // The counter is a 32-bit integer growing by 2 per frame, wrapping like the reference.
    return static_cast<int32_t>(2u * static_cast<uint32_t>(n));
}

float referenceSample(int32_t n, double samplerate, double freq1, double freq2, float gain)
{
    const double base = static_cast<double>(frameCounter(n)) * kPi;
    const float s1 = std::sin(static_cast<float>(base * freq1 / samplerate));
    const float s2 = std::sin(static_cast<float>(base * freq2 / samplerate));
    return gain * (s1 + s2);
}

[[gnu::always_inline]] inline Doubles widen(Floats v) { return __builtin_convertvector(v, Doubles); }
[[gnu::always_inline]] inline Floats narrow(Doubles v) { return __builtin_convertvector(v, Floats); }
[[gnu::always_inline]] inline Floats absolute(Floats v) { return (Floats)((Ints)v & INT32_MAX); }

[[gnu::always_inline]] inline Doubles sine(Doubles x)
{
    const Doubles shifted = x * kInvPi + kRoundShifter;
    const Doubles quotient = shifted - kRoundShifter;
    Doubles r = x - quotient * kPiA;
    r = r - quotient * kPiB;
    const Doubles r2 = r * r;
    Doubles p = r2 * kS13 + kS11;
    p = p * r2 + kS9;
    p = p * r2 + kS7;
    p = p * r2 + kS5;
    p = p * r2 + kS3;
    const Doubles s = r + r * r2 * p;
    // sin(x) = (−1)^q · sin(x − qπ): the quotient's parity sits in the shifted sum's lowest bit.
    return (Doubles)((Longs)s ^ ((Longs)shifted << 63));
}

// One frequency's sines, eight frames at a time. The reference rounds each phase to single
// precision before its sine; here sin and cos of the unrounded phase q are carried from one
// iteration to the next by a rotation, and the rounding e is added back by the angle sum:
// sin(q + e) = sin q · cos e + cos q · sin e, with e at most 2^-7 below kMaxFrequency.
// Every few iterations sin and cos are computed afresh, so rounding never accumulates.
class Oscillator {
public:
    explicit Oscillator(double frequency, double samplerate)
        // The reference forms (counter × π × f) / S; counter × (π·f/S) differs by a few units in
        // the last double place, which matters only next to a single-precision rounding midpoint.
        : step_(kPi * frequency / samplerate)
        , cosTurn_(std::cos(2.0 * kLanes * step_))
        , sinTurn_(std::sin(2.0 * kLanes * step_))
    {
    }

    [[gnu::always_inline]] void seed(Doubles counter)
    {
        const Doubles q = counter * step_;
        sin_ = sine(q);
        cos_ = sine(q + kPi / 2);
    }

    // The single-precision sines of this iteration's phases; lanes whose phase sits next to a
    // rounding midpoint are marked doubtful.
    [[gnu::always_inline]] Floats next(Doubles counter, Longs& doubtful)
    {
        const Doubles q = counter * step_;
        const Floats low = narrow(q * (1.0 - 0x1p-49));
        const Floats high = narrow(q * (1.0 + 0x1p-49));
        doubtful |= __builtin_convertvector(low != high, Longs);
        const Doubles e = widen(low) - q;
        const Doubles e2 = e * e;
        const Doubles sinE = e * e2 * (-1.0 / 6.0) + e;
        const Doubles cosE = e2 * -0.5 + 1.0;
        const Doubles y = sin_ * cosE + cos_ * sinE;
        const Doubles turnedSin = sin_ * cosTurn_ + cos_ * sinTurn_;
        cos_ = cos_ * cosTurn_ - sin_ * sinTurn_;
        sin_ = turnedSin;
        return narrow(y);
    }

private:
    const double step_;
    const double cosTurn_;
    const double sinTurn_;
    Doubles sin_{};
    Doubles cos_{};
};

template <bool Dual>
SONARO_VECTOR_CLONES void synthesize(float* out, int32_t samplerate, int32_t freq1, int32_t freq2, float gain)
{
    const double rate = samplerate;
    const double f1 = freq1;
    const double f2 = freq2;
    int32_t n = 0;
    if (std::fabs(f1) <= kMaxFrequency && std::fabs(f2) <= kMaxFrequency) {
        Oscillator first(f1, rate);
        Oscillator second(f2, rate);
        // How far one last-place difference in each sine can move a sample scaled to 16 bits,
        // through the sum, the gain and the scaling with their roundings, and half as much again.
        const float gainMargin = std::fabs(gain) * 32767.0f * 0x1.8p-21f;
        Doubles counter = {0, 2, 4, 6, 8, 10, 12, 14};
        const int32_t fastFrames = std::min(samplerate, kMaxFastFrames);
        for (int iteration = 0; n <= fastFrames - kLanes; n += kLanes, counter += 2.0 * kLanes, ++iteration) {
            if (iteration % kReseedInterval == 0) {
                first.seed(counter);
                if constexpr (Dual)
                    second.seed(counter);
            }
            Longs doubtfulPhase = {};
            Floats sum = first.next(counter, doubtfulPhase);
            if constexpr (Dual)
                sum += second.next(counter, doubtfulPhase);
            else
                sum += sum;
            const Floats sample = gain * sum;
            std::memcpy(out + n, &sample, sizeof sample);

            const Floats scaled = sample * 32767.0f;
            const Floats nearest = (scaled + 0x1.8p23f) - 0x1.8p23f;
            const Floats margin = gainMargin + absolute(scaled) * 0x1.8p-23f;
            const Ints doubtful = (absolute(scaled - nearest) < margin) | __builtin_convertvector(doubtfulPhase, Ints);
            uint64_t words[kLanes / 2];
            std::memcpy(words, &doubtful, sizeof words);
            if ((words[0] | words[1] | words[2] | words[3]) == 0)
                continue;
            for (int lane = 0; lane < kLanes; ++lane) {
                if (doubtful[lane])
                    out[n + lane] = referenceSample(n + lane, rate, f1, f2, gain);
            }
        }
    }
    for (; n < samplerate; ++n)
        out[n] = referenceSample(n, rate, f1, f2, gain);
}

} // namespace

void ToneSynthesis::dualTone(float* out, int32_t samplerate, int32_t freq1, int32_t freq2, float gain)
{
    if (freq1 == freq2)
        synthesize<false>(out, samplerate, freq1, freq1, gain);
    else
        synthesize<true>(out, samplerate, freq1, freq2, gain);
}

void ToneSynthesis::singleTone(float* out, int32_t samplerate, int32_t freq, float gain)
{
    synthesize<false>(out, samplerate, freq, freq, gain);
}

void ToneSynthesis::dualToneReference(float* out, int32_t samplerate, int32_t freq1, int32_t freq2, float gain)
{
    for (int32_t n = 0; n < samplerate; ++n)
        out[n] = referenceSample(n, samplerate, freq1, freq2, gain);
}
