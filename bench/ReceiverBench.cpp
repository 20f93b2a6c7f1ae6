// The receiver against real time: ten seconds of keys, codes, call tones and noise at 44100 Hz
// heard with every detector on (DTMF, the call tones, and all nine five-tone standards at once),
// in the blocks a sound device delivers. "x_real_time" is seconds of sound heard per CPU second.

#include "Receiver.h"
#include "SelcallStandards.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace {

constexpr int kRate = 44100;

// Each tone is 0.2 in amplitude; f1 of 0 gives silence, since every sine term is then zero. Frames
// are truncated: 0.07 s is 3087 frames.
void tone(std::vector<float>& out, double f1, double f2, double seconds)
{
    const int frames = static_cast<int>(seconds * kRate);
    for (int n = 0; n < frames; ++n) {
        const double t = static_cast<double>(n) / kRate;
        out.push_back(static_cast<float>(0.2 * std::sin(2 * std::numbers::pi * f1 * t)
                                         + (f2 > 0 ? 0.2 * std::sin(2 * std::numbers::pi * f2 * t) : 0)));
    }
}

std::vector<float> tenSeconds()
{
    std::vector<float> out;
    const SelcallStandard& zvei = SelcallStandards::zvei1();
    // The pattern repeats until at least ten seconds are filled; the resize below cuts it to
    // exactly 441000 samples.
    while (out.size() < 10u * kRate) {
        for (const char digit : {'1', '2', '3', '4', '5'})
            tone(out, zvei.digitFrequencies[static_cast<size_t>(digit - '0')], 0, zvei.toneSeconds);
        tone(out, 0, 0, 0.3);
        for (const auto& [low, high] : {std::pair{697, 1209}, std::pair{770, 1336}, std::pair{852, 1477}}) {
            tone(out, low, high, 0.07);
            tone(out, 0, 0, 0.07);
        }
        tone(out, 1750, 0, 0.5);
        tone(out, 0, 0, 0.3);
    }
    out.resize(10u * kRate);
    // A fixed seed keeps the noise the same from run to run, so the timings stay comparable.
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0.0, 0.01);
    for (float& sample : out)
        sample += static_cast<float>(noise(random));
    return out;
}

void BM_ReceiverEveryDetector(benchmark::State& state)
{
    const std::vector<float> sound = tenSeconds();
    Listening listening;
    for (const SelcallStandard& standard : SelcallStandards::all())
        listening.standards.push_back(SelcallStandards::listening(standard));
    // The block size comes from the argument, 512 or 4096 frames, as a device would deliver it.
    const size_t block = static_cast<size_t>(state.range(0));
    size_t events = 0;
    for (auto _ : state) {
        // A new receiver each iteration, so no detector state carries over and building it is part
        // of the time.
        Receiver receiver(kRate, listening);
        std::vector<DetectedEvent> heard;
        for (size_t at = 0; at < sound.size(); at += block)
            receiver.feed(sound.data() + at, std::min(block, sound.size() - at), heard);
        receiver.finish(heard);
        events = heard.size();
        // Keeps the detected events in use, so the work that found them is not optimised away.
        benchmark::DoNotOptimize(heard.data());
    }
    state.counters["events"] = static_cast<double>(events);
    // Ten seconds of sound per iteration, as a rate over CPU time, gives seconds heard per CPU
    // second.
    state.counters["x_real_time"] = benchmark::Counter(10.0 * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReceiverEveryDetector)->Arg(512)->Arg(4096)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace
