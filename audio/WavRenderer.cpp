/*
 * Renders the mixer offline on its own clock and keeps what it renders for a WAV image.
 * waitForFrame renders from the mixer's clock up to the target in period-sized blocks, and
 * keepLocked either appends each block to frames_ or hands it to the spool. Every member reads or
 * writes state under lock_, so recorded(), frames() and writeImage see whole blocks only. Once
 * full_ is set, blocks are still rendered so the clock keeps moving, but none are kept. writeImage
 * sizes the header from the kept frames and converts them in chunks; writeTo sends that image to a
 * file.
 */
#include "WavRenderer.h"

#include "Log.h"
#include "Mixer.h"
#include "WavImage.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

// Two bytes per mono sample, after the header, so that both the data size and the file size fit in
// 32 bits.
const int64_t WavRenderer::kMostFrames = (UINT32_MAX - WavImage::kHeaderBytes) / sizeof(int16_t);

WavRenderer::WavRenderer(Mixer& mixer, Spool spool)
    : mixer_(mixer)
    , spool_(std::move(spool))
{
}

bool WavRenderer::open(std::string& reason)
{
    reason.clear();
    return true;
}

int64_t WavRenderer::frame()
{
    return mixer_.clock();
}

void WavRenderer::waitForFrame(int64_t target, const std::atomic<bool>* cancelled)
{
    if (cancelled && cancelled->load())
        return;
    std::lock_guard guard(lock_);
    // A target at or behind the clock gives zero or less, and nothing is rendered: clock 1000,
    // target 1300 renders 300 frames.
    renderLocked(target - mixer_.clock());
}

void WavRenderer::renderUntilSilent()
{
    std::lock_guard guard(lock_);
    while (mixer_.isActive())
        renderLocked(Mixer::kPeriodFrames);
}

void WavRenderer::renderLocked(int64_t frames)
{
    int16_t block[Mixer::kPeriodFrames];
    while (frames > 0) {
        // Each pass takes a whole period or whatever is left, so the last block may be short; the
        // cast cannot overflow because count never exceeds kPeriodFrames.
        const int count = static_cast<int>(std::min<int64_t>(frames, Mixer::kPeriodFrames));
        mixer_.render(block, count);
        frames -= count;
        if (!full_) // else the clock still has to move on
            keepLocked(block, count);
    }
}

void WavRenderer::keepLocked(const int16_t* block, int count)
{
    try {
        // The check comes before storing, so a block that would cross the limit is dropped whole.
        if (recorded_ + count > kMostFrames) {
            overflowed_ = true;
            // Throwing sends the overflow to the same catch as a failed insert, so both log and
            // set full_ alike.
            throw std::length_error("the WAV format holds no more");
        }
        if (spool_) {
            if (!spool_(block, static_cast<size_t>(count))) {
                full_ = true;
                return; // the spool says why
            }
        } else {
            frames_.insert(frames_.end(), block, block + count);
        }
        recorded_ += count;
    } catch (const std::exception& error) {
        Log::line("The recording stops here: %s", error.what());
        full_ = true;
    }
}

int64_t WavRenderer::recorded() const
{
    std::lock_guard guard(lock_);
    return recorded_;
}

bool WavRenderer::overflowed() const
{
    std::lock_guard guard(lock_);
    return overflowed_;
}

std::vector<int16_t> WavRenderer::frames() const
{
    std::lock_guard guard(lock_);
    return frames_;
}

bool WavRenderer::writeImage(const Writer& write) const
{
    std::lock_guard guard(lock_);
    uint8_t header[WavImage::kHeaderBytes];
    // frames_ never passes kMostFrames, so the size fits in 32 bits; with a spool frames_ is empty
    // and the header describes no data.
    WavImage::writeHeader(header, static_cast<uint32_t>(frames_.size() * sizeof(int16_t)));
    if (!write(header, sizeof header))
        return false;
    constexpr size_t kChunkFrames = 4096;
    uint8_t chunk[2 * kChunkFrames];
    for (size_t done = 0; done < frames_.size(); done += kChunkFrames) {
        const size_t count = std::min(kChunkFrames, frames_.size() - done);
        WavImage::writeWords(chunk, frames_.data() + done, count);
        if (!write(chunk, 2 * count))
            return false;
    }
    return true;
}

bool WavRenderer::writeTo(const std::string& path, std::string& error) const
{
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const bool written = writeImage([&file](const uint8_t* bytes, size_t count) {
        return std::fwrite(bytes, 1, count, file.get()) == count;
    });
    // errno is saved before fclose can change it: a failed write reports its own error, a failed
    // close reports the close's. release() keeps the unique_ptr from closing the file again.
    const int errorCode = errno;
    if (std::fclose(file.release()) != 0 || !written) {
        error = path + ": " + std::strerror(written ? errno : errorCode);
        return false;
    }
    return true;
}
