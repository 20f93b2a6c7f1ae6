/*
 * Adapts the offline renderer to the engine's sink: each clock read is counted, each wait first
 * passes the gate as a fake sleep and only then renders up to its target, and measuring the
 * finished rendering becomes a test expectation.
 */
#include "RenderedOutput.h"

#include "ToneTimeline.h"

#include <gtest/gtest.h>

RenderedOutput::RenderedOutput(bool gated)
    : gate_(gated)
{
}

bool RenderedOutput::open(std::string& reason)
{
    return renderer_.open(reason);
}

int64_t RenderedOutput::frame()
{
    frameReads_.fetch_add(1);
    return renderer_.frame();
}

void RenderedOutput::waitForFrame(int64_t target, const std::atomic<bool>* cancelled)
{
    // The gate sees the frames still to go, converted to seconds, from a fresh clock read that is
    // also counted.
    gate_.sleepForTimeInterval(static_cast<double>(target - frame()) / kFramesPerSecond);
    renderer_.waitForFrame(target, cancelled);
}

void RenderedOutput::advanceTo(int64_t frame)
{
    // Skips the gate, so the test's own advance never blocks on it.
    renderer_.waitForFrame(frame, nullptr);
}

std::vector<int16_t> RenderedOutput::renderUntilSilent()
{
    renderer_.renderUntilSilent();
    return renderer_.frames();
}

std::vector<HeardTone> RenderedOutput::heardTones(float gain, const std::vector<int>& candidates)
{
    std::string error;
    std::vector<HeardTone> tones = ToneTimeline::measure(renderUntilSilent(), gain, error, candidates);
    EXPECT_EQ(error, "") << "after " << tones.size() << " tones";
    return tones;
}
