// A one-second tone and its WAV image, made as every key press makes them: the vectorised
// synthesis against the plain scalar loop it must match sample for sample. Both are timed in one
// run, call by call in turn, so that a busy moment of the machine falls on both alike.

#include "DtmfTable.h"
#include "SelcallStandards.h"
#include "ToneSynthesis.h"
#include "WavImage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kFrames = 44100;
constexpr float kGain = 0.4f;

struct Tone {
    int32_t low;
    int32_t high;
    bool dual;
};

std::vector<Tone> everyTone()
{
    std::vector<Tone> tones;
    for (const char16_t key : std::u16string(u"123456789*0#")) {
        const DtmfKey* row = DtmfTable::find(key);
        tones.push_back({row->lowFrequency, row->highFrequency, true});
    }
    for (const char16_t digit : std::u16string(u"1234567890"))
        tones.push_back({*SelcallStandards::zvei1().frequencyOf(digit), 0, false});
    tones.push_back({SelcallStandards::zvei1().repeatFrequency, 0, false});
    tones.push_back({1750, 0, false});
    tones.push_back({2135, 0, false});
    return tones;
}

std::unique_ptr<uint8_t[]> image(const Tone& tone, bool vectorised)
{
    auto samples = std::make_unique_for_overwrite<float[]>(kFrames);
    if (!vectorised)
        // The literal loop: a single tone is the sum of the same sine twice.
        ToneSynthesis::dualToneReference(samples.get(), kFrames, tone.low, tone.dual ? tone.high : tone.low, kGain);
    else if (tone.dual)
        ToneSynthesis::dualTone(samples.get(), kFrames, tone.low, tone.high, kGain);
    else
        ToneSynthesis::singleTone(samples.get(), kFrames, tone.low, kGain);
    const uint32_t size = *WavImage::sizeForFrames(kFrames);
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(size);
    WavImage::writeHeader(bytes.get(), size - WavImage::kHeaderBytes);
    WavImage::writeSamples(bytes.get() + WavImage::kHeaderBytes, samples.get(), kFrames);
    return bytes;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_ToneImage_VectorisedAgainstScalarLoop(benchmark::State& state)
{
    const std::vector<Tone> tones = everyTone();
    for (const Tone& tone : tones) {
        if (std::memcmp(image(tone, true).get(), image(tone, false).get(), 44 + 2 * kFrames) != 0) {
            state.SkipWithError("the vectorised samples differ from the scalar loop's");
            return;
        }
    }
    std::vector<double> fast;
    std::vector<double> literal;
    size_t next = 0;
    for (auto _ : state) {
        const Tone& tone = tones[next++ % tones.size()];
        for (const bool vectorised : {true, false}) {
            const auto start = std::chrono::steady_clock::now();
            auto bytes = image(tone, vectorised);
            benchmark::DoNotOptimize(bytes.get());
            benchmark::ClobberMemory();
            const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
            (vectorised ? fast : literal).push_back(took.count());
        }
    }
    state.counters["tones_checked"] = static_cast<double>(tones.size());
    state.counters["vectorised_us"] = median(fast);
    state.counters["scalar_us"] = median(literal);
    state.counters["speedup"] = median(literal) / median(fast);
}

} // namespace

BENCHMARK(BM_ToneImage_VectorisedAgainstScalarLoop)->Iterations(2000)->Unit(benchmark::kMillisecond);
