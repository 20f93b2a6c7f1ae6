// How much faster than it plays a recording is made: a 30-key dial string at the defaults,
// rendered offline on the sound's clock as sonaro-cli --output renders it. And what writing a long
// recording out costs, its samples put in the file's byte order on the way.

#include "AudioOutput.h"
#include "Log.h"
#include "Mixer.h"
#include "MixerAudioOutput.h"
#include "MemorySettingsStore.h"
#include "ToneEngine.h"
#include "WavRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

void BM_RenderThirtyKeys(benchmark::State& state)
{
    Log::setSink([](const std::string&) {});
    double played = 0;
    double took = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Mixer mixer;
        WavRenderer renderer(mixer);
        MixerAudioOutput output(mixer, renderer);
        {
            MemorySettingsStore settings; // the defaults, never the user's
            const auto engine = ToneEngine::create(output, settings);
            engine->setSamplerate(44100);
            engine->setGain(0.4f);
            engine->setDtmfStep(0.07f);
            engine->startCall({ToneEngine::Call::Kind::Dtmf, u"004930123456789*#0049301234567", false, {}, {}});
            engine->waitForCalls();
            output.waitUntilSilent();
        }
        took += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        played += static_cast<double>(renderer.frame()) / Mixer::kSampleRate;
    }
    Log::setSink({});
    state.counters["played_s"] = played / static_cast<double>(state.iterations());
    state.counters["times_real_time"] = played / took;
}

// Ten minutes of tone, handed to a writer that only counts: the conversion alone.
void BM_WriteTenMinuteImage(benchmark::State& state)
{
    Mixer mixer;
    WavRenderer renderer(mixer);
    renderer.waitForFrame(int64_t{Mixer::kSampleRate} * 600, nullptr);
    size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        renderer.writeImage([&bytes](const uint8_t* data, size_t count) {
            benchmark::DoNotOptimize(data);
            bytes += count;
            return true;
        });
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes) * state.iterations());
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
}

} // namespace

BENCHMARK(BM_RenderThirtyKeys)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteTenMinuteImage)->Unit(benchmark::kMillisecond);
