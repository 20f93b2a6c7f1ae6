#pragma once

// One sound made from a WAV image, played by the audio output.
class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    // A negative count repeats the sound until it is stopped; 0 plays it once.
    virtual void setNumberOfLoops(int loops) = 0;
    virtual void play() = 0;
    // Fades out over a few milliseconds, so that the sound never ends with a click.
    virtual void stop() = 0;
};
