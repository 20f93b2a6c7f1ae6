#pragma once

#include <string>

// Where a mixer's output goes: the sound device, or a recorder.
class AudioSink {
public:
    virtual ~AudioSink() = default;

    // Opens the sink on first use; later calls give the first answer again.
    virtual bool open(std::string& reason) = 0;
    // A voice began to sound: the sink must be pulling from the mixer.
    virtual void soundStarted() = 0;
    // A voice was told to stop: the sink may rest once the mixer falls silent.
    virtual void soundStopped() = 0;
};
