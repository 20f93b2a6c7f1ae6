/*
 * Parses a RIFF WAVE stream from a descriptor as bytes arrive and turns its data into mono floats.
 * readHeader must run first: it walks the chunks, stores the format's channels, rate, width and
 * encoding, skips other chunks and stops at the data chunk. read then fills bytes_, averages the
 * channels of each whole frame, and keeps any partial frame for the next call. Every read goes
 * through take, which polls so a stop flag is seen between waits.
 */
#include "WavInput.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

#include <poll.h>
#include <unistd.h>

namespace {

// A format chunk is 16 to 40 bytes; one far longer is not a WAV file's.
constexpr uint32_t kLongestFormat = 1024;
constexpr uint16_t kPcm = 1;
constexpr uint16_t kFloat = 3;
constexpr uint16_t kExtensible = 0xFFFE;
constexpr int kMostChannels = 32;
constexpr int kPollMs = 100;

// Builds an unsigned little-endian value from 1 to 4 bytes, starting from the highest; for
// example, bytes 0x34 0x12 give 0x1234.
uint32_t little(const uint8_t* at, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
        value = value << 8 | at[i];
    return value;
}

} // namespace

WavInput::WavInput(int fd)
    : fd_(fd)
{
}

// Bytes as they come: all of them when whole, else as soon as any came. Fewer at the end of the
// input or once stopped; error is set when reading failed.
size_t WavInput::take(uint8_t* out, size_t count, bool whole, const std::atomic<bool>* stop, std::string& error)
{
    size_t got = 0;
    // With whole false, the loop ends after the first read that brings anything. End of input or a
    // set stop also ends it and leaves got short.
    while (got < count && !ended_ && !(stop && stop->load()) && (whole || got == 0)) {
        pollfd waiting{fd_, POLLIN, 0};
        const int ready = poll(&waiting, 1, kPollMs);
        if (ready < 0 && errno != EINTR) {
            error = std::strerror(errno);
            return got;
        }
        if (ready <= 0)
            continue;
        const ssize_t n = ::read(fd_, out + got, count - got);
        // A read of zero bytes means end of input, which is remembered so later calls return at
        // once.
        if (n == 0) {
            ended_ = true;
        } else if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (errno != EINTR && errno != EAGAIN) {
            error = std::strerror(errno);
            return got;
        }
    }
    return got;
}

bool WavInput::skip(uint64_t count, std::string& error)
{
    uint8_t scrap[4096];
    while (count > 0) {
        // Skipped bytes are read into a scratch buffer, at most 4096 at a time, because the input
        // may be a pipe that cannot seek.
        const size_t want = static_cast<size_t>(std::min<uint64_t>(count, sizeof scrap));
        const size_t got = take(scrap, want, true, nullptr, error);
        if (!error.empty())
            return false;
        if (got < want) {
            error = "it ends inside a chunk of its header";
            return false;
        }
        count -= got;
    }
    return true;
}

bool WavInput::readHeader(std::string& error)
{
    uint8_t riff[12] = {};
    const size_t got = take(riff, sizeof riff, true, nullptr, error);
    if (got < sizeof riff || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) {
        if (error.empty())
            error = got == 0 ? "it is empty" : "it is not a WAV file";
        return false;
    }
    for (;;) {
        uint8_t chunk[8];
        if (take(chunk, sizeof chunk, true, nullptr, error) < sizeof chunk) {
            if (error.empty())
                error = "it holds no sound data";
            return false;
        }
        const uint32_t size = little(chunk + 4, 4);
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (!sawFormat_) {
                error = "its sound data comes before its format";
                return false;
            }
            toTheEnd_ = size == 0 || size == 0xFFFFFFFF;
            dataLeft_ = size;
            return true;
        }
        const bool format = std::memcmp(chunk, "fmt ", 4) == 0;
        if (format ? !readFormat(size, error) : !skip(size, error))
            return false;
        if (size % 2 != 0 && !skip(1, error)) // chunks start on even bytes
            return false;
    }
}

bool WavInput::readFormat(uint32_t size, std::string& error)
{
    uint8_t format[kLongestFormat];
    // The bound keeps the chunk inside the stack buffer, and any size under 16 lacks fields read
    // below.
    if (size < 16 || size > kLongestFormat) {
        error = "its format chunk is " + std::to_string(size) + " bytes long";
        return false;
    }
    if (take(format, size, true, nullptr, error) < size) {
        if (error.empty())
            error = "it ends inside its format chunk";
        return false;
    }
    uint16_t tag = static_cast<uint16_t>(little(format, 2));
    // An extensible chunk shorter than 40 bytes keeps the tag 0xFFFE, which the checks below
    // refuse.
    if (tag == kExtensible && size >= 40)
        tag = static_cast<uint16_t>(little(format + 24, 2)); // the sub-format's first bytes
    channels_ = static_cast<int>(little(format + 2, 2));
    const uint32_t rate = little(format + 4, 4);
    const int bits = static_cast<int>(little(format + 14, 2));
    if (channels_ < 1 || channels_ > kMostChannels) {
        error = "it has " + std::to_string(channels_) + " channels";
        return false;
    }
    if (rate < kLowestRate || rate > kHighestRate) {
        error = "it has " + std::to_string(rate) + " samples a second; the receiver hears 8000 to 48000";
        return false;
    }
    rate_ = static_cast<int>(rate);
    // The byte width also picks the PCM encoding below: 8 bits is 1 byte and Unsigned8, and 24
    // bits is 3 bytes and Signed24.
    sampleBytes_ = bits / 8;
    if (tag == kPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) {
        const Encoding pcm[] = {Encoding::Unsigned8, Encoding::Signed16, Encoding::Signed24, Encoding::Signed32};
        encoding_ = pcm[sampleBytes_ - 1];
    } else if (tag == kFloat && (bits == 32 || bits == 64)) {
        encoding_ = bits == 32 ? Encoding::Float32 : Encoding::Float64;
    } else {
        error = "its samples are in format " + std::to_string(tag) + " of " + std::to_string(bits)
            + " bits; Sonaro reads PCM of 8 to 32 bits and floats of 32 or 64";
        return false;
    }
    sawFormat_ = true;
    return true;
}

float WavInput::sampleAt(const uint8_t* at) const
{
    switch (encoding_) {
    case Encoding::Unsigned8:
        // Eight-bit samples are unsigned with silence at 128, so 0 maps to -1.0 and 255 to about
        // 0.992.
        return (static_cast<float>(at[0]) - 128.0f) / 128.0f;
    case Encoding::Signed16:
        return static_cast<float>(static_cast<int16_t>(little(at, 2))) / 32768.0f;
    case Encoding::Signed24:
        // Moving the three bytes to the top of a 32-bit word and dividing by 256 extends the sign;
        // for example, 0xFFFFFF becomes -1 and then -1/8388608.
        return static_cast<float>(static_cast<int32_t>(little(at, 3) << 8) / 256) / 8388608.0f;
    case Encoding::Signed32:
        return static_cast<float>(static_cast<int32_t>(little(at, 4)) / 2147483648.0);
    case Encoding::Float32: {
        const uint32_t word = little(at, 4);
        float value;
        std::memcpy(&value, &word, sizeof value);
        return value;
    }
    case Encoding::Float64: {
        // The high word comes from the later four bytes, which rebuilds the little-endian 64-bit
        // pattern whatever the host's order.
        const uint64_t word = uint64_t{little(at + 4, 4)} << 32 | little(at, 4);
        double value;
        std::memcpy(&value, &word, sizeof value);
        return static_cast<float>(value);
    }
    }
    return 0;
}

WavInput::Status WavInput::read(std::vector<float>& mono, size_t most, const std::atomic<bool>* stop, std::string& error)
{
    mono.clear();
    const size_t frameBytes = static_cast<size_t>(channels_ * sampleBytes_);
    while (mono.empty()) {
        if (ended_ || (stop && stop->load()) || (!toTheEnd_ && dataLeft_ == 0)) {
            // Set only when the input ended while the header still declared data to come.
            cutShort_ = ended_ && !toTheEnd_ && dataLeft_ > 0;
            return Status::End;
        }
        const size_t kept = bytes_.size();
        // Asks for enough bytes to complete `most` frames, counting the partial frame kept from
        // before, and never more than the declared data left.
        size_t want = most * frameBytes - kept;
        if (!toTheEnd_)
            want = static_cast<size_t>(std::min<uint64_t>(want, dataLeft_));
        bytes_.resize(kept + want);
        // A partial read is accepted, so samples are handed over as soon as a frame is complete;
        // if no whole frame came, the outer loop reads again.
        const size_t got = take(bytes_.data() + kept, want, false, stop, error);
        bytes_.resize(kept + got);
        if (!error.empty())
            return Status::Failed;
        if (!toTheEnd_)
            dataLeft_ -= got;
        const size_t frames = bytes_.size() / frameBytes;
        for (size_t f = 0; f < frames; ++f) {
            float sum = 0;
            for (int c = 0; c < channels_; ++c)
                sum += sampleAt(bytes_.data() + f * frameBytes + static_cast<size_t>(c * sampleBytes_));
            const float sample = sum / static_cast<float>(channels_);
            // One NaN would stay in every filter it passed through.
            mono.push_back(std::isfinite(sample) ? sample : 0.0f);
        }
        // Only whole frames are removed, and a trailing partial frame stays at the front for the
        // next call.
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(frames * frameBytes));
    }
    return Status::Samples;
}
