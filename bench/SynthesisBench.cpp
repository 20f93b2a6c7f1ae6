// A one-second dual tone and its WAV image, made as every key press makes them: the vectorised
// synthesis beside the plain scalar loop it must match sample for sample.

#include "ToneSynthesis.h"
#include "WavImage.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

using Synthesis = void (*)(float*, int32_t, int32_t, int32_t, float);

std::unique_ptr<uint8_t[]> toneImage(Synthesis synthesize)
{
    constexpr int32_t frames = 44100;
    auto samples = std::make_unique_for_overwrite<float[]>(frames);
    synthesize(samples.get(), frames, 697, 1209, 0.4f);
    const uint32_t size = *WavImage::sizeForFrames(frames);
    auto image = std::make_unique_for_overwrite<uint8_t[]>(size);
    WavImage::writeHeader(image.get(), size - WavImage::kHeaderBytes);
    WavImage::writeSamples(image.get() + WavImage::kHeaderBytes, samples.get(), frames);
    return image;
}

void run(benchmark::State& state, Synthesis synthesize)
{
    const auto fast = toneImage(&ToneSynthesis::dualTone);
    const auto reference = toneImage(&ToneSynthesis::dualToneReference);
    if (std::memcmp(fast.get(), reference.get(), 44 + 88200) != 0) {
        state.SkipWithError("the vectorised samples differ from the scalar loop's");
        return;
    }
    for (auto _ : state) {
        auto image = toneImage(synthesize);
        benchmark::DoNotOptimize(image.get());
        benchmark::ClobberMemory();
    }
}

void BM_DualToneImage_Vectorised(benchmark::State& state)
{
    run(state, &ToneSynthesis::dualTone);
}

void BM_DualToneImage_ScalarLoop(benchmark::State& state)
{
    run(state, &ToneSynthesis::dualToneReference);
}

} // namespace

BENCHMARK(BM_DualToneImage_Vectorised)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(BM_DualToneImage_ScalarLoop)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
