// How faithfully recorded sequences keep time: each tone's length against the step, and the
// silence between back-to-back ZVEI tones. Real time, through the recorder, as sonaro-cli --output.

#include "AudioOutput.h"
#include "Log.h"
#include "Mixer.h"
#include "MixerAudioOutput.h"
#include "SonaroAppDelegate.h"
#include "WavRecorder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace {

constexpr double kRate = 44100.0;
constexpr int kHop = 44; // 1 ms

struct Segment {
    size_t start; // in hops
    size_t length;
    int frequency;
};

std::vector<int16_t> record(const std::u16string& keys, bool zvei)
{
    Log::setSink([](const std::string&) {});
    Mixer mixer;
    WavRecorder recorder(mixer);
    MixerAudioOutput output(mixer, recorder);
    AudioOutput::setShared(&output);
    recorder.start();
    {
        auto engine = SonaroAppDelegate::create();
        engine->setSamplerate(44100);
        engine->setGainVal(0.4f);
        engine->setDtmfTonePauseInterval(0.07f);
        engine->setZveiTonePauseInterval(0.07f);
        engine->setZveiRepeatPauseInterval(0.1f);
        engine->setIsTonePlaying(true);
        if (zvei) {
            engine->setZveiToneKeys(keys);
            engine->startZveiTonePlayWithCall();
        } else {
            engine->setDtmfToneKeys(keys);
            engine->startDtmfTonePlayWithCall();
        }
        engine->waitForSequences();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    recorder.stop();
    AudioOutput::setShared(nullptr);
    Log::setSink({});
    return recorder.frames();
}

double power(const std::vector<int16_t>& frames, size_t from, size_t count, double frequency)
{
    const double coefficient = 2.0 * std::cos(2.0 * M_PI * frequency / kRate);
    double previous = 0, beforePrevious = 0;
    for (size_t i = from; i < from + count && i < frames.size(); ++i) {
        const double current = frames[i] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    return previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
}

// One label per millisecond: the strongest candidate over the next 8 ms, or 0 where it is quiet.
// Without candidates the label only tells sound from silence.
std::vector<Segment> segments(const std::vector<int16_t>& frames, const std::vector<int>& candidates)
{
    constexpr size_t kWindow = 353; // 8 ms
    std::vector<int> labels;
    for (size_t at = 0; at + kWindow <= frames.size(); at += kHop) {
        int peak = 0;
        for (size_t i = at; i < at + kHop; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(frames[i])));
        int best = 1;
        double strongest = 0;
        for (const int candidate : candidates) {
            const double p = power(frames, at, kWindow, candidate);
            if (p > strongest) {
                strongest = p;
                best = candidate;
            }
        }
        labels.push_back(peak > 1500 ? best : 0);
    }
    std::vector<Segment> result;
    for (size_t i = 0; i < labels.size();) {
        size_t j = i;
        while (j < labels.size() && labels[j] == labels[i])
            ++j;
        if (labels[i] != 0)
            result.push_back({i, j - i, labels[i]});
        i = j;
    }
    return result;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void report(benchmark::State& state, const std::vector<Segment>& tones, double stepMs, bool zvei)
{
    std::vector<double> errors;
    std::vector<double> silences;
    for (size_t i = 0; i < tones.size(); ++i) {
        errors.push_back(std::abs(static_cast<double>(tones[i].length) - stepMs));
        if (i > 0)
            silences.push_back(static_cast<double>(tones[i].start - (tones[i - 1].start + tones[i - 1].length)));
    }
    state.counters["tones"] = static_cast<double>(tones.size());
    state.counters["length_err_p50_ms"] = percentile(errors, 0.5);
    state.counters["length_err_p95_ms"] = percentile(errors, 0.95);
    if (zvei) {
        state.counters["gap_p50_ms"] = percentile(silences, 0.5);
        state.counters["gap_max_ms"] = percentile(silences, 1.0);
    } else {
        state.counters["silence_min_ms"] = percentile(silences, 0.0);
    }
}

void BM_DtmfSequenceFidelity(benchmark::State& state)
{
    std::vector<Segment> tones;
    for (auto _ : state)
        tones = segments(record(u"1234567890", false), {}); // the tones are apart: loudness tells them
    report(state, tones, 70.0, false);
}

void BM_ZveiSequenceFidelity(benchmark::State& state)
{
    std::vector<Segment> tones;
    for (auto _ : state)
        tones = segments(record(u"1234567890", true), {1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 2200, 2400, 2600});
    report(state, tones, 70.0, true);
}

} // namespace

BENCHMARK(BM_DtmfSequenceFidelity)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZveiSequenceFidelity)->Iterations(1)->Unit(benchmark::kMillisecond);
