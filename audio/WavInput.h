#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A RIFF WAVE stream read as it arrives: a file, a pipe or standard input. Linear PCM of 8, 16,
// 24 or 32 bits and floats of 32 or 64 bits, any number of channels, mixed down to mono. A data
// chunk whose length is 0 or all ones, as streaming writers leave it, runs to the end of the input.
class WavInput {
public:
    static constexpr int kLowestRate = 8000;
    static constexpr int kHighestRate = 48000;

    enum class Status { Samples, End, Failed };

    // Reads from fd, which stays the caller's.
    explicit WavInput(int fd);

    // Reads up to the first sample. False with a reason for anything that is not a WAV stream the
    // receiver can hear.
    bool readHeader(std::string& error);
    int rate() const { return rate_; }

    // Up to `most` frames as mono samples from -1 to 1, into `mono` (replaced). Waits for a pipe
    // to bring at least one frame, looking at `stop` ten times a second. End at the end of the
    // data, or once stop is set.
    Status read(std::vector<float>& mono, size_t most, const std::atomic<bool>* stop, std::string& error);
    // The input ended before the data its header declared.
    bool cutShort() const { return cutShort_; }

private:
    enum class Encoding { Unsigned8, Signed16, Signed24, Signed32, Float32, Float64 };

    size_t take(uint8_t* out, size_t count, bool whole, const std::atomic<bool>* stop, std::string& error);
    bool skip(uint64_t count, std::string& error);
    bool readFormat(uint32_t size, std::string& error);
    float sampleAt(const uint8_t* at) const;

    const int fd_;
    int rate_ = 0;
    int channels_ = 0;
    int sampleBytes_ = 0;
    Encoding encoding_ = Encoding::Signed16;
    bool sawFormat_ = false;
    bool toTheEnd_ = false;     // the data's length was not known when the header was written
    uint64_t dataLeft_ = 0;     // bytes of data still to come, unless toTheEnd_
    bool ended_ = false;        // the input has nothing more
    bool cutShort_ = false;
    std::vector<uint8_t> bytes_; // read but not yet a whole frame
};
