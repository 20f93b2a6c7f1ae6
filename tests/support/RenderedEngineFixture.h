#pragma once

#include "EngineTestBase.h"
#include "RenderedOutput.h"
#include "ToneTimeline.h"

// A launched and activated engine playing into the real mixer, which is rendered offline on the
// sound's clock.
class RenderedEngineFixture : public EngineTestBase {
protected:
    explicit RenderedEngineFixture(bool gated = false)
        : sound(gated)
    {
        start(sound.output());
    }

    ~RenderedEngineFixture() override
    {
        sound.gate().releaseAll();
        end();
    }

    // Lets every wait go and waits for the sequences to end.
    void finish()
    {
        sound.gate().releaseAll();
        engine->waitForCalls();
    }

    // Everything heard once the sequences have ended and the last fade has run out.
    std::vector<HeardTone> heard(const std::vector<int>& candidates = {})
    {
        finish();
        return sound.heardTones(engine->gain(), candidates);
    }

    RenderedOutput sound;
};
