// Tone lengths and silences of whole sequences at the defaults (70 ms DTMF steps, 40 ms ZVEI
// steps, 0.6 s pause), measured to the frame on what was played: rendered offline as sonaro-cli
// --output renders it, and live through SDL's disk driver, whose file holds exactly the frames
// the device was given, on a device thread that runs in real time.

#include "AudioOutput.h"
#include "Log.h"
#include "Mixer.h"
#include "MixerAudioOutput.h"
#include "SdlAudioDevice.h"
#include "MemorySettingsStore.h"
#include "ToneEngine.h"
#include "ToneTimeline.h"
#include "WavRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr float kGain = 0.4f;
constexpr int64_t kDtmfStep = 3087;
constexpr int64_t kZveiStep = 1764;
constexpr int64_t kDtmfSilence = 1764;
constexpr int64_t kPause = 26460;

enum class Sequence { Dtmf, ZveiTwice };

void play(ToneEngine& engine, Sequence sequence)
{
    engine.setSamplerate(44100);
    engine.setGain(kGain);
    engine.setDtmfStep(0.07f);
    engine.setZvei1Step(0.04f);
    engine.setSelcallRepeatPause(0.6f);
    if (sequence == Sequence::Dtmf)
        engine.startCall({ToneEngine::Call::Kind::Dtmf, u"1234567890*#5555", false, {}, {}});
    else
        engine.startCall({ToneEngine::Call::Kind::Selcall, u"11100", true, {}, {}});
    engine.waitForCalls();
}

void playOn(Mixer& mixer, AudioSink& sink, Sequence sequence)
{
    MixerAudioOutput output(mixer, sink);
    {
        MemorySettingsStore settings; // the defaults, never the user's
        const auto engine = ToneEngine::create(output, settings);
        play(*engine, sequence);
        output.waitUntilSilent();
    }
}

std::vector<int16_t> rendered(Sequence sequence)
{
    Mixer mixer;
    WavRenderer renderer(mixer);
    playOn(mixer, renderer, sequence);
    return renderer.frames();
}

std::vector<int16_t> live(Sequence sequence)
{
    char path[] = "/tmp/sonaro-bench-XXXXXX";
    close(mkstemp(path));
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path, 1);
    {
        Mixer mixer;
        SdlAudioDevice device(mixer);
        playOn(mixer, device, sequence);
    }
    std::vector<int16_t> frames;
    if (FILE* file = std::fopen(path, "rb")) {
        int16_t block[4096];
        size_t count;
        while ((count = std::fread(block, sizeof(int16_t), 4096, file)) > 0)
            frames.insert(frames.end(), block, block + count);
        std::fclose(file);
    }
    std::remove(path);
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_AUDIODRIVER");
    return frames;
}

double percentile(std::vector<double> values, double fraction)
{
    if (values.empty())
        return NAN;
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(fraction * static_cast<double>(values.size() - 1))];
}

void measure(benchmark::State& state, Sequence sequence, bool offline)
{
    Log::setSink([](const std::string&) {});
    std::vector<double> lengthErrors;
    std::vector<double> silenceErrors;
    const size_t expectedTones = sequence == Sequence::Dtmf ? 16 : 10;
    for (auto _ : state) {
        std::string error;
        const std::vector<HeardTone> tones = ToneTimeline::measure(offline ? rendered(sequence) : live(sequence), kGain, error);
        if (!error.empty() || tones.size() != expectedTones) {
            state.SkipWithError(("the tones could not be told apart: " + error).c_str());
            break;
        }
        const int64_t step = sequence == Sequence::Dtmf ? kDtmfStep : kZveiStep;
        for (size_t i = 0; i < tones.size(); ++i) {
            lengthErrors.push_back(std::abs(static_cast<double>(tones[i].end - tones[i].start - step)));
            if (i == 0)
                continue;
            const int64_t gap = tones[i].start - tones[i - 1].end;
            const int64_t expected = sequence == Sequence::Dtmf ? kDtmfSilence : (i == 5 ? kPause : 0);
            silenceErrors.push_back(std::abs(static_cast<double>(gap - expected)));
        }
    }
    Log::setSink({});
    state.counters["tones"] = static_cast<double>(lengthErrors.size());
    state.counters["length_err_p50_frames"] = percentile(lengthErrors, 0.5);
    state.counters["length_err_p95_frames"] = percentile(lengthErrors, 0.95);
    state.counters["length_err_max_frames"] = percentile(lengthErrors, 1.0);
    state.counters["silence_err_p50_frames"] = percentile(silenceErrors, 0.5);
    state.counters["silence_err_p95_frames"] = percentile(silenceErrors, 0.95);
    state.counters["silence_err_max_frames"] = percentile(silenceErrors, 1.0);
}

void BM_DtmfFidelity_Rendered(benchmark::State& state)
{
    measure(state, Sequence::Dtmf, true);
}
void BM_ZveiTwiceFidelity_Rendered(benchmark::State& state)
{
    measure(state, Sequence::ZveiTwice, true);
}
void BM_DtmfFidelity_LiveDiskDriver(benchmark::State& state)
{
    measure(state, Sequence::Dtmf, false);
}
void BM_ZveiTwiceFidelity_LiveDiskDriver(benchmark::State& state)
{
    measure(state, Sequence::ZveiTwice, false);
}

} // namespace

BENCHMARK(BM_DtmfFidelity_Rendered)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZveiTwiceFidelity_Rendered)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DtmfFidelity_LiveDiskDriver)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZveiTwiceFidelity_LiveDiskDriver)->Iterations(5)->Unit(benchmark::kMillisecond);
