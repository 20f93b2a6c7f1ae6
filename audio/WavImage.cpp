/*
 * Writes the parts of a 16-bit mono WAV file into caller buffers: the 44-byte header, then samples
 * converted from floats or copied from words, always little-endian. A float is scaled by 32767,
 * clamped, turned to zero if NaN, and truncated. The vector path does the same sixteen lanes at a
 * time, and the scalar tail does the rest.
 */
#include "WavImage.h"

#include "VectorClones.h"

#include <bit>
#include <cstring>
#include <limits>

namespace {

void put16(uint8_t* out, uint16_t value)
{
    out[0] = static_cast<uint8_t>(value);
    out[1] = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t* out, uint32_t value)
{
    put16(out, static_cast<uint16_t>(value));
    put16(out + 2, static_cast<uint16_t>(value >> 16));
}

constexpr int kLanes = 16;
using Floats = float __attribute__((vector_size(kLanes * sizeof(float))));
using Ints = int32_t __attribute__((vector_size(kLanes * sizeof(int32_t))));
using Shorts = int16_t __attribute__((vector_size(kLanes * sizeof(int16_t))));

} // namespace

std::optional<uint32_t> WavImage::sizeForFrames(int64_t frames)
{
    if (frames < 0)
        return std::nullopt;
    // Two bytes per frame plus the header, summed in 64 bits so it cannot wrap before the check;
    // for example, 44100 frames give 44 + 88200 = 88244.
    const uint64_t size = uint64_t{kHeaderBytes} + 2 * static_cast<uint64_t>(frames);
    if (size > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    return static_cast<uint32_t>(size);
}

void WavImage::writeHeader(uint8_t* out, uint32_t dataBytes)
{
    std::memcpy(out, "RIFF", 4);
    // The RIFF size counts everything after its own eight bytes, which is the 36 remaining header
    // bytes plus the data.
    put32(out + 4, 36 + dataBytes);
    std::memcpy(out + 8, "WAVE", 4);
    std::memcpy(out + 12, "fmt ", 4);
    put32(out + 16, 16);
    put16(out + 20, 1); // linear PCM
    put16(out + 22, 1); // mono
    put32(out + 24, kFramesPerSecond);
    // Byte rate and block align follow from two bytes per mono 16-bit frame: 88200 bytes a second
    // and 2 bytes a frame.
    put32(out + 28, kFramesPerSecond * 2);
    put16(out + 32, 2);
    put16(out + 34, 16);
    std::memcpy(out + 36, "data", 4);
    put32(out + 40, dataBytes);
}

int16_t WavImage::sampleFromFloat(float sample)
{
    float scaled = sample * 32767.0f;
    scaled = scaled > 32767.0f ? 32767.0f : scaled;
    scaled = scaled < -32768.0f ? -32768.0f : scaled;
    // NaN compares unequal to itself, so only NaN is replaced by zero.
    scaled = scaled == scaled ? scaled : 0.0f;
    return static_cast<int16_t>(static_cast<int32_t>(scaled)); // truncates toward zero
}

// The same conversion as sampleFromFloat, sixteen samples at a time.
SONARO_VECTOR_CLONES
void WavImage::writeSamples(uint8_t* out, const float* samples, int32_t frames)
{
    int32_t i = 0;
    // The vectors store in host order, which is the file's order on little-endian hosts only.
    for (; std::endian::native == std::endian::little && i <= frames - kLanes; i += kLanes) {
        Floats scaled;
        std::memcpy(&scaled, samples + i, sizeof scaled);
        scaled *= 32767.0f;
        scaled = scaled > 32767.0f ? 32767.0f : scaled;
        scaled = scaled < -32768.0f ? -32768.0f : scaled;
        scaled = scaled == scaled ? scaled : 0.0f;
        const Shorts words = __builtin_convertvector(__builtin_convertvector(scaled, Ints), Shorts);
        std::memcpy(out + 2 * i, &words, sizeof words);
    }
    for (; i < frames; ++i)
        put16(out + 2 * i, static_cast<uint16_t>(sampleFromFloat(samples[i])));
}

void WavImage::writeWords(uint8_t* out, const int16_t* words, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        put16(out + 2 * i, static_cast<uint16_t>(words[i]));
}
