#pragma once

#include <cstdint>

// One buffer of samplerate frames: frame n holds gain × (sin p1 + sin p2), where
// p = 2π·f·n / samplerate is rounded to single precision before its sine.
// Over the buffer each integer frequency completes whole cycles, so the buffer loops seamlessly.
class ToneSynthesis {
public:
    // Vectorised. Its 16-bit samples equal the reference's bit for bit.
    static void dualTone(float* out, int32_t samplerate, int32_t freq1, int32_t freq2, float gain);
    // gain × (sin p + sin p): the peak of a single tone matches a dual tone's.
    static void singleTone(float* out, int32_t samplerate, int32_t freq, float gain);

    // The plain scalar loop with the C library's sine, one frame at a time.
    static void dualToneReference(float* out, int32_t samplerate, int32_t freq1, int32_t freq2, float gain);
};
