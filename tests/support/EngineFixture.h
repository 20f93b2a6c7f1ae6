#pragma once

#include "EngineTestBase.h"
#include "FakeSleeper.h"
#include "RecordingAudioOutput.h"
#include "Threads.h"

// A launched and activated engine with a recording output and a fake clock.
class EngineFixture : public EngineTestBase {
protected:
    explicit EngineFixture(bool gatedClock = false)
        : sleeper(gatedClock)
    {
        Threads::setSleeper(&sleeper);
        start(output);
    }

    ~EngineFixture() override
    {
        sleeper.releaseAll();
        end();
        Threads::setSleeper(nullptr);
    }

    RecordingAudioOutput output;
    FakeSleeper sleeper;
};
