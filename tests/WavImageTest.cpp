/*
 * Tests the writer of 16-bit mono WAV images. It covers the 44-byte header, the size limit of the
 * format, the conversion of float samples to integers and the sample writer. Each check compares
 * raw bytes or returned values with expectations built in the test.
 */
#include "WavImage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

TEST(WavImage, HeaderOfOneSecondAtTheDefaultRate)
{
    uint8_t header[44];
    // 88200 bytes of data is one second of 16-bit mono sound at 44100 frames a second.
    WavImage::writeHeader(header, 88200);
    const uint8_t expected[44] = {
        'R', 'I', 'F', 'F', 0xAC, 0x58, 0x01, 0x00, // 36 + 88200
        'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
        16, 0, 0, 0, 1, 0, 1, 0,                    // format chunk size, PCM, mono
        0x44, 0xAC, 0x00, 0x00, 0x88, 0x58, 0x01, 0x00, // 44100 frames/s, 88200 bytes/s
        2, 0, 16, 0,                                 // block alignment, bits per sample
        'd', 'a', 't', 'a', 0x88, 0x58, 0x01, 0x00,  // 88200 bytes of samples
    };
    EXPECT_EQ(std::vector<uint8_t>(header, header + 44), std::vector<uint8_t>(expected, expected + 44));
}

TEST(WavImage, EmptyImageDeclaresNoData)
{
    uint8_t header[44];
    WavImage::writeHeader(header, 0);
    // With no data, the RIFF size is just the 36 header bytes that follow it, while the rate
    // fields stay as they are for any image.
    EXPECT_EQ(std::vector<uint8_t>(header + 4, header + 8), (std::vector<uint8_t>{36, 0, 0, 0}));
    EXPECT_EQ(std::vector<uint8_t>(header + 24, header + 32),
              (std::vector<uint8_t>{0x44, 0xAC, 0x00, 0x00, 0x88, 0x58, 0x01, 0x00}));
    EXPECT_EQ(std::vector<uint8_t>(header + 40, header + 44), (std::vector<uint8_t>{0, 0, 0, 0}));
}

TEST(WavImage, SizeFitsTheFormatOrIsRefused)
{
    EXPECT_EQ(WavImage::sizeForFrames(0), 44u);
    EXPECT_EQ(WavImage::sizeForFrames(44100), 44u + 88200u);
    // The size is 44 + 2 × frames: 44 + 2 × 2147483625 = 4294967294. One frame more gives
    // 4294967296, which is past the largest 32-bit value. Negative counts are refused too.
    EXPECT_EQ(WavImage::sizeForFrames(2147483625), 4294967294u); // the largest that fits 32 bits
    EXPECT_EQ(WavImage::sizeForFrames(2147483626), std::nullopt);
    EXPECT_EQ(WavImage::sizeForFrames(std::numeric_limits<int32_t>::max()), std::nullopt);
    EXPECT_EQ(WavImage::sizeForFrames(-1), std::nullopt);
    EXPECT_EQ(WavImage::sizeForFrames(std::numeric_limits<int32_t>::min()), std::nullopt);
}

TEST(WavImage, SampleConversionTruncatesAndSaturates)
{
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        float sample;
        int16_t expected;
    } cases[] = {
        {0.0f, 0},           {1.0f, 32767},          {-1.0f, -32767},      {0.5f, 16383},
        {-0.5f, -16383},     {0.8f, 26213},          {1e-6f, 0},           {-1e-6f, 0},
        {1.00001f, 32767},   {1.5f, 32767},          {-1.5f, -32768},      {-1.00001f, -32767},
        {1.0001f, 32767},    {-1.0001f, -32768},     {inf, 32767},         {-inf, -32768},
        {std::nanf(""), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WavImage::sampleFromFloat(c.sample), c.expected) << "sample " << c.sample;
}

// Long enough for the sixteen-wide path and its tail, with every kind of value in each.
TEST(WavImage, SamplesAreLittleEndianAtAnyOffset)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float kinds[] = {1.0f, -1.0f, 0.5f, 0.0f, -0.5f, 2.0f, -2.0f, 0.25f, 0.125f, std::nanf(""), inf, -inf, 0.8f};
    std::vector<float> samples;
    for (int i = 0; i < 41; ++i)
        samples.push_back(kinds[i % 13] * (i % 2 ? 0.999f : 1.0f));
    // A guard byte of 0xEE on each side, with writing starting at offset 1, checks that the writer
    // stays inside its bytes and needs no aligned address.
    std::vector<uint8_t> bytes(1 + samples.size() * 2 + 1, 0xEE);
    WavImage::writeSamples(bytes.data() + 1, samples.data(), static_cast<int32_t>(samples.size()));
    EXPECT_EQ(bytes.front(), 0xEE);
    EXPECT_EQ(bytes.back(), 0xEE);
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto expected = static_cast<uint16_t>(WavImage::sampleFromFloat(samples[i]));
        EXPECT_EQ(bytes[1 + 2 * i], expected & 0xFF) << i;
        EXPECT_EQ(bytes[2 + 2 * i], expected >> 8) << i;
    }
}
