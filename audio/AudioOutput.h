#pragma once

#include "AudioPlayer.h"
#include "SoundClock.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// Makes players from complete in-memory WAV images.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // False when there is nowhere to play to. Says why once, in the log.
    virtual bool isAvailable() = 0;
    // The image is only read during the call. On failure returns nullptr and sets error.
    virtual std::unique_ptr<AudioPlayer> initWithData(const uint8_t* image, size_t size, std::string& error) = 0;
    // The clock its players' frames count on. Without a sound clock of its own: the threads' clock.
    virtual SoundClock& clock();
    // Blocks until what was told to stop has faded out, for leaving the program. At most a second.
    virtual void waitUntilSilent() {}
};
