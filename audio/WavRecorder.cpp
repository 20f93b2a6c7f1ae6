/*
 * Records the mixer into memory by rendering one period at a time on a thread of its own, paced by
 * the steady clock rather than a sound device, and writes it all out as a WAV file on request.
 * start and stop create and join that thread. writeTo reads frames_ with no lock while the thread
 * appends to it, so it belongs after stop.
 */
#include "WavRecorder.h"

#include "Log.h"
#include "Mixer.h"
#include "WavImage.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// What a 32-bit WAV data size can hold: six and a half hours.
constexpr size_t kMaxFrames = (UINT32_MAX - WavImage::kHeaderBytes) / sizeof(int16_t);

} // namespace

WavRecorder::WavRecorder(Mixer& mixer)
    : mixer_(mixer)
{
}

WavRecorder::~WavRecorder()
{
    stop();
}

bool WavRecorder::open(std::string& reason)
{
    reason.clear();
    return true;
}

void WavRecorder::start()
{
    // exchange turns a second start into a no-op while running, so only the first caller creates
    // the thread.
    if (running_.exchange(true))
        return;
    clock_ = std::thread(&WavRecorder::run, this);
}

void WavRecorder::stop()
{
    running_.store(false);
    if (clock_.joinable())
        clock_.join();
}

void WavRecorder::run()
{
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(double(Mixer::kPeriodFrames) / Mixer::kSampleRate));
    // Room for one minute, 2,646,000 samples, up front, so the vector does not grow during the
    // first minute.
    frames_.reserve(size_t{Mixer::kSampleRate} * 60);
    int16_t buffer[Mixer::kPeriodFrames];
    auto due = Clock::now();
    bool full = false;
    while (running_.load()) {
        // Deadlines, not delays: a late wake-up is made good, so the file keeps wall-clock time.
        due += period;
        std::this_thread::sleep_until(due);
        mixer_.render(buffer, Mixer::kPeriodFrames);
        // Once full, the mixer is still rendered every period, so its clock and voices keep
        // moving, but nothing more is kept.
        if (full)
            continue;
        // The length check and a failed allocation in insert are caught alike, which ends the
        // recording but not the thread.
        try {
            if (frames_.size() + Mixer::kPeriodFrames > kMaxFrames)
                throw std::length_error("the WAV format holds no more");
            frames_.insert(frames_.end(), buffer, buffer + Mixer::kPeriodFrames);
        } catch (const std::exception& error) {
            Log::line("The recording stops here: %s", error.what());
            full = true;
        }
    }
}

bool WavRecorder::writeTo(const std::string& path, std::string& error) const
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const auto dataBytes = static_cast<uint32_t>(frames_.size() * sizeof(int16_t));
    uint8_t header[WavImage::kHeaderBytes];
    WavImage::writeHeader(header, dataBytes);
    static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "samples are written in host order");
    const bool written = std::fwrite(header, 1, sizeof header, file.get()) == sizeof header
        && std::fwrite(frames_.data(), sizeof(int16_t), frames_.size(), file.get()) == frames_.size();
    // errno from the writes is saved before fclose can change it, so a failed write reports its
    // own error and a failed close reports the close's.
    const int errorCode = errno;
    if (std::fclose(file.release()) != 0 || !written) {
        error = path + ": " + std::strerror(written ? errno : errorCode);
        return false;
    }
    return true;
}
