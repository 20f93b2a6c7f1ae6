#include "WavImage.h"

#include "VectorClones.h"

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

// The image is a byte block; samples go in as little-endian 16-bit words at any alignment.
typedef int16_t __attribute__((may_alias, aligned(1))) UnalignedSample;

} // namespace

std::optional<uint32_t> WavImage::sizeForFrames(int64_t frames)
{
    if (frames < 0)
        return std::nullopt;
    const uint64_t size = uint64_t{kHeaderBytes} + 2 * static_cast<uint64_t>(frames);
    if (size > std::numeric_limits<uint32_t>::max())
        return std::nullopt;
    return static_cast<uint32_t>(size);
}

void WavImage::writeHeader(uint8_t* out, uint32_t dataBytes)
{
    std::memcpy(out, "RIFF", 4);
    put32(out + 4, 36 + dataBytes);
    std::memcpy(out + 8, "WAVE", 4);
    std::memcpy(out + 12, "fmt ", 4);
    put32(out + 16, 16);
    put16(out + 20, 1); // linear PCM
    put16(out + 22, 1); // mono
    put32(out + 24, kFramesPerSecond);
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
    scaled = scaled == scaled ? scaled : 0.0f;
    return static_cast<int16_t>(static_cast<int32_t>(scaled)); // truncates toward zero
}

SONARO_VECTOR_CLONES
void WavImage::writeSamples(uint8_t* out, const float* samples, int32_t frames)
{
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "samples are stored in host order");
    auto* words = reinterpret_cast<UnalignedSample*>(out);
    for (int32_t i = 0; i < frames; ++i)
        words[i] = sampleFromFloat(samples[i]);
}
