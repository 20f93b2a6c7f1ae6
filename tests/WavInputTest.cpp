/*
 * Tests the WAV reader that reads from a file descriptor. WavBytes builds a file's bytes chunk by
 * chunk, and InputFile or a pipe hands them over as a descriptor. WavInput must read the header
 * before read gives samples. readHeader returns false with a reason in its error string. read
 * returns Status::Samples with blocks of at most the asked number of mono floats until it returns
 * End, and cutShort tells whether the data ended before its declared length. The tests cover each
 * sample encoding, the refusals, cut data, pipes delivering in odd pieces, a stop flag and read
 * errors.
 */
#include "CaseName.h"
#include "WavInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
// A data size of all ones marks a stream whose data runs to the end of the input, as the stream
// case below shows.
constexpr uint32_t kUnknownLength = 0xFFFFFFFF;

// A WAV file's bytes, chunk by chunk, as the test wants them, broken or not.
class WavBytes {
public:
    // The RIFF size word stays 0; the cases below expect headers to be read with it left that way.
    WavBytes() { text("RIFF"), word(0), text("WAVE"); }

    WavBytes& format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, bool extensible = false)
    {
        // Block alignment is the size of one frame: 2 channels of 16 bits give 4 bytes, and the
        // byte rate is rate × align.
        const uint16_t align = static_cast<uint16_t>(channels * bits / 8);
        text("fmt "), word(extensible ? 40 : 16);
        half(extensible ? 0xFFFE : tag), half(channels), word(rate), word(rate * align), half(align), half(bits);
        if (extensible) {
            // The extensible form adds its extension size 22, the valid bits and a channel mask of
            // 0. It then writes the real format tag as the sub-format's first two bytes.
            half(22), half(bits), word(0), half(tag);
            bytes.insert(bytes.end(), 14, 0); // the rest of the sub-format's GUID
        }
        return *this;
    }
    WavBytes& chunk(const char* id, const std::vector<uint8_t>& body)
    {
        text(id), word(static_cast<uint32_t>(body.size()));
        bytes.insert(bytes.end(), body.begin(), body.end());
        // RIFF chunks start on even offsets, so an odd body gets a pad byte that its size word
        // leaves out.
        if (body.size() % 2 != 0)
            bytes.push_back(0);
        return *this;
    }
    // The data chunk's header, declaring `declared` bytes; the samples follow with the put calls.
    WavBytes& data(uint32_t declared) { return text("data"), word(declared); }

    WavBytes& text(const char* four)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(four[i]));
        return *this;
    }
    WavBytes& half(uint16_t value) { return little(value, 2); }
    WavBytes& word(uint32_t value) { return little(value, 4); }
    WavBytes& little(uint64_t value, int count)
    {
        for (int i = 0; i < count; ++i)
            bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
        return *this;
    }
    WavBytes& real(float value)
    {
        uint32_t word;
        // memcpy takes the float's bit pattern without breaking aliasing rules.
        std::memcpy(&word, &value, sizeof word);
        return little(word, 4);
    }
    WavBytes& real(double value)
    {
        uint64_t word;
        std::memcpy(&word, &value, sizeof word);
        return little(word, 8);
    }

    std::vector<uint8_t> bytes;
};

// The bytes as a file the reader takes by its descriptor.
class InputFile {
public:
    explicit InputFile(const std::vector<uint8_t>& bytes)
        : file_(std::tmpfile())
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file_);
        // Flushing puts the bytes in the file before the reader uses the descriptor, and rewinding
        // moves the shared offset back to the start.
        std::fflush(file_);
        std::rewind(file_);
    }
    // Closing a tmpfile stream also deletes its file.
    ~InputFile() { std::fclose(file_); }
    int fd() const { return fileno(file_); }

private:
    std::FILE* file_;
};

// Every sample there is, read `most` frames at a time.
std::vector<float> readAll(WavInput& input, size_t most, WavInput::Status* last = nullptr)
{
    std::vector<float> all;
    std::vector<float> block;
    std::string error;
    WavInput::Status status;
    // The loop stops at the first status other than Samples, such as End or an error, which the
    // caller can see through last.
    while ((status = input.read(block, most, nullptr, error)) == WavInput::Status::Samples) {
        EXPECT_LE(block.size(), most);
        all.insert(all.end(), block.begin(), block.end());
    }
    if (last)
        *last = status;
    return all;
}

} // namespace

// Each encoding the reader takes, with the samples it must give: the same sound, whatever the file.
TEST(WavInput, ReadsEveryEncodingAsMonoSamples)
{
    const auto eightBit = [] { return WavBytes().format(kPcm, 1, 8000, 8).data(3).little(0x80, 1).little(0xC0, 1).little(0x00, 1); };
    // Worked values: 16384 / 32768 = 0.5 and 0x8000 gives -1. 8-bit samples are unsigned around
    // 0x80, so 0xC0 is 64 / 128 = 0.5. Stereo frames are averaged: (16384 - 8192) / 2 / 32768 =
    // 0.125.
    const struct {
        const char* name;
        WavBytes wav;
        int rate;
        std::vector<float> expected;
    } cases[] = {
        {"16-bit", WavBytes().format(kPcm, 1, 44100, 16).data(6).half(0).half(16384).half(0x8000), 44100, {0, 0.5f, -1}},
        {"8-bit unsigned", eightBit(), 8000, {0, 0.5f, -1}},
        {"24-bit", WavBytes().format(kPcm, 1, 48000, 24).data(6).little(0x400000, 3).little(0xC00000, 3), 48000, {0.5f, -0.5f}},
        {"32-bit", WavBytes().format(kPcm, 1, 16000, 32).data(8).word(0x40000000).word(0x80000000), 16000, {0.5f, -1}},
        {"32-bit float", WavBytes().format(kFloat, 1, 22050, 32).data(8).real(0.25f).real(-0.75f), 22050, {0.25f, -0.75f}},
        {"64-bit float", WavBytes().format(kFloat, 1, 11025, 64).data(16).real(0.25).real(-0.125), 11025, {0.25f, -0.125f}},
        {"extensible float", WavBytes().format(kFloat, 1, 44100, 32, true).data(4).real(0.5f), 44100, {0.5f}},
        {"stereo is mixed down", WavBytes().format(kPcm, 2, 44100, 16).data(8).half(16384).half(0xE000).half(0).half(0), 44100,
         {0.125f, 0}},
        {"a NaN is silence", WavBytes().format(kFloat, 1, 44100, 32).data(8).real(std::nanf("")).real(0.5f), 44100, {0, 0.5f}},
        {"chunks before the data are passed over", WavBytes().chunk("LIST", {1, 2, 3}).format(kPcm, 1, 8000, 16)
                                                       .chunk("fact", {0, 0, 0, 0}).data(2).half(16384), 8000, {0.5f}},
        {"what follows the data is not sound", WavBytes().format(kPcm, 1, 8000, 16).data(2).half(16384)
                                                   .chunk("LIST", {9, 9, 9, 9}), 8000, {0.5f}},
        {"a stream's data runs to the end", WavBytes().format(kPcm, 1, 8000, 16).data(kUnknownLength).half(16384).half(0),
         8000, {0.5f, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(caseName(c.name));
        InputFile file(c.wav.bytes);
        WavInput input(file.fd());
        std::string error;
        ASSERT_TRUE(input.readHeader(error)) << error;
        EXPECT_EQ(input.rate(), c.rate);
        const std::vector<float> samples = readAll(input, 4096);
        ASSERT_EQ(samples.size(), c.expected.size());
        for (size_t i = 0; i < samples.size(); ++i)
            EXPECT_NEAR(samples[i], c.expected[i], 1e-6) << "sample " << i;
        // No case ends early, the stream of unknown length included, so none is cut short.
        EXPECT_FALSE(input.cutShort());
    }
}

// Whatever is not a WAV stream the receiver can hear is refused with its reason, before a sample.
TEST(WavInput, RefusesWhatItCannotHearWithTheReason)
{
    // Each refused header still carries a 4-byte data chunk, so the refusal comes from the format
    // alone.
    const auto header = [](uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
        return WavBytes().format(tag, channels, rate, bits).data(4).word(0).bytes;
    };
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"nothing", {}, "it is empty"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '\n'}, "it is not a WAV file"},
        {"a short header", {'R', 'I', 'F', 'F', 0, 0}, "it is not a WAV file"},
        {"too fast", header(kPcm, 1, 96000, 16), "it has 96000 samples a second; the receiver hears 8000 to 48000"},
        {"too slow", header(kPcm, 1, 4000, 16), "it has 4000 samples a second; the receiver hears 8000 to 48000"},
        {"compressed", header(2, 1, 8000, 4), "its samples are in format 2 of 4 bits; Sonaro reads PCM of 8 to 32 bits and floats of 32 or 64"},
        {"12-bit", header(kPcm, 1, 8000, 12), "its samples are in format 1 of 12 bits; Sonaro reads PCM of 8 to 32 bits and floats of 32 or 64"},
        {"16-bit float", header(kFloat, 1, 8000, 16), "its samples are in format 3 of 16 bits; Sonaro reads PCM of 8 to 32 bits and floats of 32 or 64"},
        {"no channels", header(kPcm, 0, 8000, 16), "it has 0 channels"},
        {"data before its format", WavBytes().data(2).half(0).format(kPcm, 1, 8000, 16).bytes, "its sound data comes before its format"},
        {"no data", WavBytes().format(kPcm, 1, 8000, 16).bytes, "it holds no sound data"},
        {"a huge format chunk", WavBytes().chunk("fmt ", std::vector<uint8_t>(2000)).bytes, "its format chunk is 2000 bytes long"},
        {"a cut format chunk", WavBytes().text("fmt ").word(16).half(1).bytes, "it ends inside its format chunk"},
        {"a cut chunk", WavBytes().text("LIST").word(100).word(7).bytes, "it ends inside a chunk of its header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(caseName(c.name));
        InputFile file(c.bytes);
        WavInput input(file.fd());
        std::string error;
        EXPECT_FALSE(input.readHeader(error));
        EXPECT_EQ(error, c.reason);
    }
}

// A file cut off in its data gives what it has, and says it was cut; a partial frame is no sample.
TEST(WavInput, DataCutShortGivesWhatThereIs)
{
    // 400 bytes declare 100 stereo frames of 4 bytes, but only 50 frames and half of one more
    // follow. Each channel is 8192 / 32768 = 0.25, so each mixed sample is 0.25.
    WavBytes wav = WavBytes().format(kPcm, 2, 8000, 16).data(400);
    for (int i = 0; i < 50; ++i)
        wav.half(8192).half(8192);
    wav.half(8192); // half a frame
    InputFile file(wav.bytes);
    WavInput input(file.fd());
    std::string error;
    ASSERT_TRUE(input.readHeader(error));
    WavInput::Status last;
    // Reading 7 at a time ends with a block of 1, since 50 = 7 × 7 + 1, and the half frame gives
    // no sample.
    EXPECT_EQ(readAll(input, 7, &last), std::vector<float>(50, 0.25f));
    EXPECT_EQ(last, WavInput::Status::End);
    EXPECT_TRUE(input.cutShort());
}

// The samples do not depend on how many are asked for at a time, nor on how the pipe brings them.
TEST(WavInput, APipeGivesTheSameSamplesInAnyPieces)
{
    WavBytes wav = WavBytes().format(kPcm, 1, 8000, 16).data(kUnknownLength);
    std::vector<float> sent;
    for (int i = 0; i < 5000; ++i) {
        // (i × 37) mod 65536 - 32768 spreads the values over the whole int16 range, and each
        // expected sample is the value over 32768.
        const int16_t value = static_cast<int16_t>((i * 37) % 65536 - 32768);
        wav.half(static_cast<uint16_t>(value));
        sent.push_back(static_cast<float>(value) / 32768.0f);
    }
    for (const size_t most : {size_t{1}, size_t{3}, size_t{4096}}) {
        SCOPED_TRACE(most);
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        // Odd pieces, so that frames and the header are split between writes.
        std::thread writer([&wav, in = ends[1]] {
            for (size_t at = 0; at < wav.bytes.size(); at += 777)
                (void)!write(in, wav.bytes.data() + at, std::min<size_t>(777, wav.bytes.size() - at));
            // Closing the write end gives the reader the end of its input, so readAll returns
            // after the last sample.
            close(in);
        });
        WavInput input(ends[0]);
        std::string error;
        // Reading runs while the writer is still writing, so reads can find only part of the bytes
        // in the pipe.
        ASSERT_TRUE(input.readHeader(error)) << error;
        EXPECT_EQ(readAll(input, most), sent);
        writer.join();
        close(ends[0]);
    }
}

// A pipe that stays open and silent does not hold the reader once it is told to stop.
TEST(WavInput, StopEndsAWaitOnASilentPipe)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const std::vector<uint8_t> header = WavBytes().format(kPcm, 1, 8000, 16).data(kUnknownLength).bytes;
    // The write end stays open and nothing more is written, so without the stop flag the read
    // would wait for ever.
    ASSERT_EQ(write(ends[1], header.data(), header.size()), static_cast<ssize_t>(header.size()));
    WavInput input(ends[0]);
    std::string error;
    ASSERT_TRUE(input.readHeader(error));
    std::atomic<bool> stop{false};
    std::thread stopper([&stop] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        stop.store(true);
    });
    std::vector<float> block;
    // stop is set after 50 ms, and read then returns End with no samples and no error rather than
    // failing.
    EXPECT_EQ(input.read(block, 100, &stop, error), WavInput::Status::End);
    EXPECT_TRUE(block.empty());
    EXPECT_TRUE(error.empty());
    stopper.join();
    close(ends[0]);
    close(ends[1]);
}

// A folder, or a descriptor that cannot be read, fails with the system's reason.
TEST(WavInput, AReadErrorIsTold)
{
    const int folder = ::open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    WavInput input(folder);
    std::string error;
    EXPECT_FALSE(input.readHeader(error));
    // Reading from a directory descriptor fails with EISDIR, and the error holds the system's text
    // for it.
    EXPECT_EQ(error, std::strerror(EISDIR));
    close(folder);
}
