/*
 * Turns float samples into an in-memory WAV image and hands it to the audio output for a player
 * that loops until stopped, then tracks whether it was last played or stopped. The output may give
 * no player without setting an error; playing then only sets the flag and returns
 * AudioPlayer::kNow.
 */
#include "AVBufferPlayer.h"

#include "AudioOutput.h"
#include "AudioPlayer.h"
#include "Log.h"
#include "WavImage.h"

#include <new>
#include <string>

std::unique_ptr<AVBufferPlayer> AVBufferPlayer::initWithBuffer(AudioOutput& output, const float* buffer, int32_t frames)
{
    if (!output.isAvailable())
        return nullptr;
    if (frames < 0) {
        Log::line("Cannot make a sound of %d frames", frames);
        return nullptr;
    }
    // No size means the image would not fit its size type; the logged figure is the header plus
    // two bytes per frame.
    const std::optional<uint32_t> size = WavImage::sizeForFrames(frames);
    if (!size) {
        Log::line("Error allocating %llu bytes", WavImage::kHeaderBytes + 2ULL * static_cast<unsigned long long>(frames));
        return nullptr;
    }
    std::unique_ptr<uint8_t[]> image;
    try {
        image = std::make_unique_for_overwrite<uint8_t[]>(*size);
    } catch (const std::bad_alloc&) {
        Log::line("Error allocating %u bytes", *size);
        return nullptr;
    }
    // The header's data length leaves out the header itself; zero frames give a header-only image.
    WavImage::writeHeader(image.get(), *size - WavImage::kHeaderBytes);
    if (frames > 0)
        WavImage::writeSamples(image.get() + WavImage::kHeaderBytes, buffer, frames);

    std::string error;
    std::unique_ptr<AudioPlayer> audioPlayer = output.initWithData(image.get(), *size, error);
    // Failure is marked by the error text, not by a null player.
    if (!error.empty()) {
        Log::line("%s", error.c_str());
        return nullptr;
    }
    if (audioPlayer)
        audioPlayer->setNumberOfLoops(-1);
    return std::unique_ptr<AVBufferPlayer>(new AVBufferPlayer(std::move(audioPlayer)));
}

AVBufferPlayer::AVBufferPlayer(std::unique_ptr<AudioPlayer> player)
    : audioPlayer(std::move(player))
{
}

AVBufferPlayer::~AVBufferPlayer() = default;

void AVBufferPlayer::play()
{
    playAtFrame(AudioPlayer::kNow, AudioPlayer::kEndless);
}

void AVBufferPlayer::stop()
{
    stopAtFrame(AudioPlayer::kNow);
}

int64_t AVBufferPlayer::playAtFrame(int64_t frame, int64_t frames)
{
    playing_ = true;
    return audioPlayer ? audioPlayer->play(frame, frames) : AudioPlayer::kNow;
}

void AVBufferPlayer::stopAtFrame(int64_t frame)
{
    if (audioPlayer)
        audioPlayer->stop(frame);
    playing_ = false;
}
