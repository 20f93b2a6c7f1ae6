#include "SequenceTimeline.h"

#include "SoundClock.h"

#include <algorithm>

SequenceTimeline::SequenceTimeline(SoundClock& clock, const std::atomic<bool>& cancelled)
    : clock_(clock)
    , cancelled_(cancelled)
{
    clock_.keepRunning();
    cursor_ = clock_.frame() + kLeadFrames;
    soundEnd_ = cursor_;
}

void SequenceTimeline::notBefore(int64_t frame)
{
    cursor_ = std::max(cursor_, frame);
}

SequenceTimeline::~SequenceTimeline()
{
    clock_.letRest();
}

void SequenceTimeline::sounded(int64_t start, int64_t length)
{
    cursor_ = std::max(cursor_, start) + length;
    soundEnd_ = cursor_;
}

void SequenceTimeline::skip(int64_t length)
{
    cursor_ += length;
}

void SequenceTimeline::waitForNextStep()
{
    clock_.waitForFrame(cursor_ - kLeadFrames, &cancelled_);
}

void SequenceTimeline::waitForEnd()
{
    clock_.waitForFrame(cursor_, &cancelled_);
}
