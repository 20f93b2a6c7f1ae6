#pragma once

#include "AudioSink.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

class Mixer;

// Stands in for the sound device: renders the mixer on the sound's own clock and keeps every
// frame, silences included, for a WAV file. Waiting for a frame renders up to it at once, so a
// recording takes a fraction of the time it plays for, and is the same every time.
//
// With a spool, each block goes there as it is rendered and nothing is kept: memory stays the
// same however long the recording.
class WavRenderer final : public AudioSink {
public:
    // Takes each rendered block in turn; false ends the recording (the clock still moves on).
    using Spool = std::function<bool(const int16_t* frames, size_t count)>;
    // What a WAV file's 32-bit sizes can hold: thirteen and a half hours.
    static const int64_t kMostFrames;

    explicit WavRenderer(Mixer& mixer, Spool spool = {});

    bool open(std::string& reason) override;
    void soundStarted() override {}
    void soundStopped() override {}

    int64_t frame() override;
    void waitForFrame(int64_t target, const std::atomic<bool>* cancelled) override;

    // Renders on until the last fade has run out. Nothing is left scheduled afterwards.
    void renderUntilSilent();
    // Every frame rendered so far; none with a spool.
    std::vector<int16_t> frames() const;
    // Frames recorded, kept or spooled.
    int64_t recorded() const;
    // The recording reached what a WAV file can hold and stopped there.
    bool overflowed() const;
    // A 16-bit mono WAV image at 44100 Hz of every frame rendered so far, handed to write in
    // pieces; false as soon as write says so.
    using Writer = std::function<bool(const uint8_t* bytes, size_t count)>;
    bool writeImage(const Writer& write) const;
    // The image as a file at path.
    bool writeTo(const std::string& path, std::string& error) const;

private:
    void renderLocked(int64_t frames);
    void keepLocked(const int16_t* block, int count);

    Mixer& mixer_;
    mutable std::mutex lock_;
    std::vector<int16_t> frames_;
    Spool spool_;
    int64_t recorded_ = 0;
    bool full_ = false;
    bool overflowed_ = false;
};
