#pragma once

#include <cstdint>
#include <memory>

class AudioOutput;
class AudioPlayer;

// Plays a buffer of float samples in an endless loop, as a 16-bit WAV image at 44100 Hz.
class AVBufferPlayer {
public:
    // The buffer is only read during the call. nullptr when no player can be made;
    // the reason is in the log, except when there is no sound output at all.
    static std::unique_ptr<AVBufferPlayer> initWithBuffer(AudioOutput& output, const float* buffer, int32_t frames);
    ~AVBufferPlayer();
    AVBufferPlayer(const AVBufferPlayer&) = delete;
    AVBufferPlayer& operator=(const AVBufferPlayer&) = delete;

    void play();
    void stop();
    // On the output's clock: starts at the frame (or now, if it has passed) and sounds for
    // `frames`, then fades out. Returns the frame it starts on; AudioPlayer::kNow when unknown.
    int64_t playAtFrame(int64_t frame, int64_t frames);
    // Stops at the frame, or now if it has passed; an earlier stop stands.
    void stopAtFrame(int64_t frame);
    // Played and not stopped since.
    bool isPlaying() const { return playing_; }

private:
    explicit AVBufferPlayer(std::unique_ptr<AudioPlayer> audioPlayer);

    std::unique_ptr<AudioPlayer> audioPlayer;
    bool playing_ = false;
};
