#pragma once

#include "SoundClock.h"

#include <string>

// Where a mixer's output goes: the sound device, or a renderer. It drives the mixer's clock.
class AudioSink : public SoundClock {
public:
    // Opens the sink on first use; later calls give the first answer again.
    virtual bool open(std::string& reason) = 0;
    // A voice was placed: the sink must be pulling from the mixer.
    virtual void soundStarted() = 0;
    // A voice was told to stop: the sink may rest once the mixer has been silent a while.
    virtual void soundStopped() = 0;
};
