#include "AVBufferPlayer.h"

#include "AudioOutput.h"
#include "AudioPlayer.h"
#include "Log.h"
#include "WavImage.h"

#include <new>
#include <string>

std::unique_ptr<AVBufferPlayer> AVBufferPlayer::initWithBuffer(const float* buffer, int32_t frames)
{
    AudioOutput& output = AudioOutput::shared();
    if (!output.isAvailable())
        return nullptr;
    if (frames < 0) {
        Log::line("Cannot make a sound of %d frames", frames);
        return nullptr;
    }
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
    WavImage::writeHeader(image.get(), *size - WavImage::kHeaderBytes);
    if (frames > 0)
        WavImage::writeSamples(image.get() + WavImage::kHeaderBytes, buffer, frames);

    std::string error;
    std::unique_ptr<AudioPlayer> audioPlayer = output.initWithData(image.get(), *size, error);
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
    if (audioPlayer)
        audioPlayer->play();
    playing_ = true;
}

void AVBufferPlayer::stop()
{
    if (audioPlayer)
        audioPlayer->stop();
    playing_ = false;
}
