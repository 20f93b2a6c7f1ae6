#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

// A RIFF WAVE file of 16-bit mono linear PCM that always declares 44100 frames per second.
class WavImage {
public:
    static constexpr uint32_t kHeaderBytes = 44;
    static constexpr uint32_t kFramesPerSecond = 44100;

    // Bytes of an image holding the frames; none when the size does not fit the format's 32 bits.
    static std::optional<uint32_t> sizeForFrames(int64_t frames);
    static void writeHeader(uint8_t* out, uint32_t dataBytes);
    // Samples beyond ±1.0 saturate; NaN becomes silence. out needs 2 bytes per frame.
    static void writeSamples(uint8_t* out, const float* samples, int32_t frames);
    static int16_t sampleFromFloat(float sample);
    // Samples in the file's byte order, whatever the host's. out needs 2 bytes per sample.
    static void writeWords(uint8_t* out, const int16_t* words, size_t count);
};
