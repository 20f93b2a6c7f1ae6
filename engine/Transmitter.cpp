#include "Transmitter.h"

#include "Log.h"
#include "PushToTalk.h"
#include "SoundClock.h"

#include <algorithm>

namespace {

std::chrono::microseconds durationOf(int64_t frames)
{
    return std::chrono::microseconds(std::max<int64_t>(0, frames) * 1000000 / SoundClock::kFramesPerSecond);
}

} // namespace

Transmitter::Transmitter(std::unique_ptr<PushToTalk> ptt, TransmitTiming timing)
    : ptt_(std::move(ptt))
    , timing_(timing)
    , thread_(&Transmitter::run, this)
{
}

Transmitter::~Transmitter()
{
    std::unique_lock guard(lock_);
    quitting_ = true;
    if (keyed_)
        releaseLocked(guard);
    guard.unlock();
    changed_.notify_all();
    thread_.join();
}

void Transmitter::setOnCut(std::function<void()> onCut)
{
    std::lock_guard guard(lock_);
    onCut_ = std::move(onCut);
}

void Transmitter::setOnError(std::function<void(const std::string&)> onError)
{
    std::lock_guard guard(lock_);
    onError_ = std::move(onError);
}

void Transmitter::report(const std::string& line)
{
    Log::line("%s", line.c_str());
    if (onError_)
        onError_(line);
}

std::optional<int64_t> Transmitter::begin(SoundClock& clock)
{
    std::unique_lock guard(lock_);
    clock_ = &clock;
    if (!keyed_) {
        std::string error;
        if (!ptt_->setKeyed(true, error)) {
            report("Push-to-talk: " + error + "; nothing is sent");
            return std::nullopt;
        }
        keyed_ = true;
        keyedFrame_ = clock.frame();
        keyedSince_ = Clock::now();
        changed_.notify_all();
    }
    ++holds_;
    releaseAt_.reset();
    return std::max(clock.frame(), keyedFrame_ + SoundClock::framesFor(timing_.delay));
}

void Transmitter::end(int64_t frame)
{
    std::lock_guard guard(lock_);
    holds_ = std::max(0, holds_ - 1);
    if (holds_ > 0 || !keyed_)
        return;
    const int64_t at = frame + SoundClock::framesFor(timing_.tail);
    releaseAt_ = std::max(releaseAt_.value_or(at), at);
    releaseBy_ = Clock::now() + durationOf(*releaseAt_ - clock_->frame())
        + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timing_.stalledClockGrace));
    changed_.notify_all();
}

void Transmitter::finish()
{
    std::unique_lock guard(lock_);
    changed_.wait(guard, [this] { return !keyed_ || (holds_ == 0 && !releaseAt_) || quitting_; });
    if (keyed_)
        releaseLocked(guard);
}

bool Transmitter::isKeyed() const
{
    std::lock_guard guard(lock_);
    return keyed_;
}

int64_t Transmitter::keyedFrame() const
{
    std::lock_guard guard(lock_);
    return keyedFrame_;
}

void Transmitter::releaseLocked(std::unique_lock<std::mutex>&)
{
    std::string error;
    if (!ptt_->setKeyed(false, error) && !ptt_->setKeyed(false, error))
        report("Push-to-talk: " + error + "; the transmitter may still be keyed");
    keyed_ = false;
    releaseAt_.reset();
    changed_.notify_all();
}

// Waits without a timeout while the radio is released: nothing wakes at rest.
void Transmitter::run()
{
    using namespace std::chrono_literals;
    std::unique_lock guard(lock_);
    while (!quitting_) {
        if (!keyed_) {
            changed_.wait(guard);
            continue;
        }
        const Clock::time_point now = Clock::now();
        const Clock::time_point limit = keyedSince_ + std::chrono::duration_cast<Clock::duration>(
                                                          std::chrono::duration<double>(timing_.limit));
        if (now >= limit) {
            releaseLocked(guard);
            cuts_.fetch_add(1);
            Log::line("Push-to-talk released by the watchdog after %g s", timing_.limit);
            const std::function<void()> onCut = onCut_;
            guard.unlock();
            if (onCut)
                onCut();
            guard.lock();
            continue;
        }
        if (holds_ == 0 && releaseAt_) {
            const int64_t left = *releaseAt_ - clock_->frame();
            if (left <= 0 || now >= releaseBy_) {
                releaseLocked(guard);
                continue;
            }
            changed_.wait_for(guard, std::clamp<std::chrono::microseconds>(durationOf(left), 500us, 20ms));
            continue;
        }
        changed_.wait_until(guard, limit);
    }
}
