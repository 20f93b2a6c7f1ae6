#include "Transmitter.h"

#include "Log.h"
#include "PushToTalk.h"
#include "SoundClock.h"

#include <algorithm>
#include <cstdio>

namespace {

using namespace std::chrono_literals;

std::chrono::microseconds durationOf(int64_t frames)
{
    return std::chrono::microseconds(std::max<int64_t>(0, frames) * 1000000 / SoundClock::kFramesPerSecond);
}

std::chrono::steady_clock::duration seconds(double value)
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(value));
}

std::string secondsText(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g s", value);
    return text;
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
    {
        std::lock_guard guard(lock_);
        quitting_ = true;
        quitBy_ = Clock::now() + (gaveUp_ ? Clock::duration::zero() : seconds(kLeaveSeconds));
    }
    changed_.notify_all();
    thread_.join();
}

void Transmitter::setOnCut(std::function<void()> onCut)
{
    std::lock_guard guard(lock_);
    outbox_.setOnCut(std::move(onCut));
}

void Transmitter::setOnError(std::function<void(const std::string&)> onError)
{
    std::lock_guard guard(lock_);
    outbox_.setOnError(std::move(onError));
}

void Transmitter::setOnStatus(std::function<void(const std::string&)> onStatus)
{
    std::unique_lock guard(lock_);
    outbox_.setOnStatus(std::move(onStatus));
    outbox_.flush(guard);
}

std::optional<int64_t> Transmitter::begin(SoundClock& clock, const std::function<bool()>& cancelled)
{
    std::unique_lock guard(lock_);
    clock_ = &clock;
    if (link_ == Link::Unusable || link_ == Link::NotAnswering)
        return refuseLocked(guard, "Push-to-talk: " + problem_ + "; nothing is sent");
    ++holds_;
    releaseAt_.reset();
    cut_ = false;
    refused_ = false;
    retryAt_ = Clock::now(); // a new request is tried at once, whatever failed before
    const uint64_t attempt = keyFailures_;
    changed_.notify_all();
    const Clock::time_point asked = Clock::now();
    bool spoke = false;
    while (radio_ != Radio::On) {
        const Clock::duration waited = Clock::now() - asked;
        if (keyFailures_ != attempt)
            return refuseLocked(guard, "Push-to-talk: " + problem_ + "; nothing is sent");
        if (cancelled && cancelled())
            return refuseLocked(guard, {});
        if (waited >= seconds(timing_.answer))
            return refuseLocked(guard, "Push-to-talk: the radio did not take the keying within " + secondsText(timing_.answer) + "; nothing is sent");
        if (!spoke && waited >= seconds(kSpeakAfterSeconds)) {
            spoke = true;
            Log::line("Push-to-talk: waiting for the radio to take the keying");
        }
        changed_.wait_for(guard, 50ms);
    }
    return std::max(clock.frame(), keyedFrame_ + SoundClock::framesFor(timing_.delay));
}

// The hold is given up; the radio thread releases whatever may have been keyed for it.
std::optional<int64_t> Transmitter::refuseLocked(std::unique_lock<std::mutex>& guard, const std::string& why)
{
    holds_ = std::max(0, holds_ - 1);
    changed_.notify_all();
    if (!why.empty())
        outbox_.error(why);
    outbox_.flush(guard);
    return std::nullopt;
}

void Transmitter::end(int64_t frame)
{
    std::lock_guard guard(lock_);
    holds_ = std::max(0, holds_ - 1);
    if (holds_ > 0 || radio_ == Radio::Off || !clock_)
        return;
    const int64_t at = frame + SoundClock::framesFor(timing_.tail) + clock_->framesUnheard();
    releaseAt_ = std::max(releaseAt_.value_or(at), at);
    releaseBy_ = Clock::now() + durationOf(*releaseAt_ - clock_->frame()) + seconds(timing_.stalledClockGrace);
    changed_.notify_all();
}

bool Transmitter::finish(double wait)
{
    std::unique_lock guard(lock_);
    const Clock::time_point until = Clock::now() + seconds(timing_.tail + timing_.stalledClockGrace + wait);
    const bool done = changed_.wait_until(guard, until, [this] {
        return holds_ == 0 && !releaseAt_ && !mayStillBeKeyedLocked();
    });
    gaveUp_ = !done;
    return done;
}

Transmitter::Link Transmitter::waitUntilOpen(double wait, const std::atomic<bool>* cancelled)
{
    std::unique_lock guard(lock_);
    const Clock::time_point until = Clock::now() + seconds(wait);
    while (link_ == Link::Connecting || link_ == Link::NotAnswering) {
        if ((cancelled && cancelled->load()) || Clock::now() >= until)
            break;
        changed_.wait_for(guard, 50ms);
    }
    return link_;
}

Transmitter::Link Transmitter::link() const
{
    std::lock_guard guard(lock_);
    return link_;
}

std::string Transmitter::problem() const
{
    std::lock_guard guard(lock_);
    return problem_;
}

bool Transmitter::isKeyed() const
{
    std::lock_guard guard(lock_);
    return radio_ == Radio::On;
}

bool Transmitter::mayBeKeyed() const
{
    std::lock_guard guard(lock_);
    return mayStillBeKeyedLocked();
}

int64_t Transmitter::keyedFrame() const
{
    std::lock_guard guard(lock_);
    return keyedFrame_;
}

bool Transmitter::wantsKeyedLocked() const
{
    return !quitting_ && !cut_ && !refused_ && (holds_ > 0 || releaseAt_.has_value());
}

// Failing again and again, the line is tried less often: a quarter second, doubling up to five.
Transmitter::Clock::time_point Transmitter::backoffLocked()
{
    const int step = std::min(failures_++, 5);
    return Clock::now() + std::min<Clock::duration>(250ms * (1 << step), 5s);
}

// The radio thread: the only one that talks to the radio. It waits without a timeout while
// the radio is released and nothing is asked of it: nothing wakes at rest.
void Transmitter::run()
{
    std::unique_lock guard(lock_);
    for (;;) {
        outbox_.flush(guard);
        if (quitting_ && (!mayStillBeKeyedLocked() || Clock::now() >= quitBy_))
            break;
        if (Clock::now() < retryAt_) {
            changed_.wait_until(guard, quitting_ ? std::min(retryAt_, quitBy_) : retryAt_);
            continue;
        }
        if (link_ != Link::Ready) {
            if (!openLocked(guard))
                continue;
        }
        if (watchdogLocked() || checkKeyedLocked(guard))
            continue;
        settleReleaseLocked();
        const Radio wanted = wantsKeyedLocked() ? Radio::On : Radio::Off;
        if (radio_ != wanted) {
            // From an unknown state the first word is always a release.
            commandLocked(guard, wanted == Radio::On && radio_ == Radio::Off);
            continue;
        }
        waitLocked(guard);
    }
    if (mayStillBeKeyedLocked())
        outbox_.error("Push-to-talk: the release could not be confirmed before leaving; the transmitter may still be keyed");
    outbox_.flush(guard);
}

bool Transmitter::openLocked(std::unique_lock<std::mutex>& guard)
{
    if (link_ == Link::Unusable) {
        if (quitting_)
            changed_.wait_until(guard, quitBy_);
        else
            changed_.wait(guard);
        return false;
    }
    guard.unlock();
    std::string error;
    const bool opened = ptt_->open(error);
    const bool never = !opened && ptt_->cannotEverOpen();
    guard.lock();
    if (opened) {
        link_ = Link::Ready;
        radio_ = Radio::Unknown;
        failures_ = 0;
        outbox_.status({});
    } else {
        problem_ = error;
        link_ = never ? Link::Unusable : Link::NotAnswering;
        retryAt_ = backoffLocked();
        outbox_.status(never ? "Push-to-talk cannot be used: " + error + ". Nothing is sent until the setting is mended."
                               : "Push-to-talk is not answering: " + error + ". Trying again; check that the radio or its server runs, or change the setting.");
        ++keyFailures_; // a waiting keying gives up
    }
    changed_.notify_all();
    return opened;
}

void Transmitter::commandLocked(std::unique_lock<std::mutex>& guard, bool key)
{
    if (key)
        sentKey_ = true;
    guard.unlock();
    std::string error;
    bool done = ptt_->setKeyed(key, error);
    if (done && !key) {
        // Where the radio can say, a release counts once it says so.
        const std::optional<bool> keyed = ptt_->readKeyed(error);
        if (keyed ? *keyed : !error.empty()) {
            done = false;
            if (keyed)
                error = "the radio still reads keyed after the release";
        }
    }
    guard.lock();
    if (!done) {
        failedLocked(key, error);
        return;
    }
    radio_ = key ? Radio::On : Radio::Off;
    if (failures_ > 0 || releaseTrouble_)
        outbox_.clearStatus();
    failures_ = 0;
    if (key) {
        keyedFrame_ = clock_ ? clock_->frame() : 0;
        keyedSince_ = Clock::now();
        checkAt_ = keyedSince_ + seconds(timing_.checkKeyed);
    } else {
        sentKey_ = false;
        if (releaseTrouble_) {
            releaseTrouble_ = false;
            Log::line("Push-to-talk: released");
        }
    }
    changed_.notify_all();
}

void Transmitter::failedLocked(bool key, const std::string& error)
{
    radio_ = Radio::Unknown;
    problem_ = error;
    retryAt_ = backoffLocked();
    if (key) {
        refused_ = true;
        ++keyFailures_;
    } else if (!releaseTrouble_) {
        releaseTrouble_ = true;
        outbox_.error("Push-to-talk: " + error + "; the transmitter may still be keyed, trying to release it");
    }
    if (ptt_->lostTheLine())
        loseLineLocked(error);
    changed_.notify_all();
}

// Whatever the radio was, it is unknown now: the next connection starts with a release.
void Transmitter::loseLineLocked(const std::string& error)
{
    ptt_->close();
    radio_ = Radio::Unknown;
    link_ = Link::NotAnswering;
    outbox_.status("Push-to-talk lost the radio: " + error + ". Reconnecting; check that the radio or its server runs.");
}

bool Transmitter::watchdogLocked()
{
    if (radio_ != Radio::On || cut_ || Clock::now() < keyedSince_ + seconds(timing_.limit))
        return false;
    cutLocked("Push-to-talk released by the watchdog after " + secondsText(timing_.limit));
    return true;
}

// What plays is stopped by whoever follows the cut; the radio thread then releases.
void Transmitter::cutLocked(const std::string& line)
{
    cut_ = true;
    releaseAt_.reset();
    cuts_.fetch_add(1);
    outbox_.cut(line);
}

// A radio server restarted or a radio switched off mid-call leaves the radio released while the
// call plays on: asked now and then, such a transmission is cut rather than sent unkeyed.
bool Transmitter::checkKeyedLocked(std::unique_lock<std::mutex>& guard)
{
    if (radio_ != Radio::On || !wantsKeyedLocked() || Clock::now() < checkAt_)
        return false;
    checkAt_ = Clock::now() + seconds(timing_.checkKeyed);
    guard.unlock();
    std::string error;
    const std::optional<bool> keyed = ptt_->readKeyed(error);
    const bool lost = ptt_->lostTheLine();
    guard.lock();
    if (!keyed && error.empty()) {
        checkAt_ = Clock::time_point::max(); // this radio cannot say
        return false;
    }
    if (radio_ != Radio::On || (keyed && *keyed) || (!keyed && !lost))
        return false; // keyed, or a slow answer that says nothing either way
    if (lost)
        loseLineLocked(error);
    else
        radio_ = Radio::Off;
    if (!cut_)
        cutLocked(lost ? "Push-to-talk lost the radio while keyed (" + error + "); the transmission was stopped"
                       : "Push-to-talk: the radio is no longer keyed; the transmission was stopped");
    changed_.notify_all();
    return true;
}

// A release waits for the tail on the sound's clock, or on the wall clock once that stands still.
void Transmitter::settleReleaseLocked()
{
    if (holds_ > 0 || !releaseAt_)
        return;
    if (!clock_ || *releaseAt_ <= clock_->frame() || Clock::now() >= releaseBy_) {
        releaseAt_.reset();
        changed_.notify_all(); // a leaving waiter may be done already
    }
}

void Transmitter::waitLocked(std::unique_lock<std::mutex>& guard)
{
    if (holds_ == 0 && releaseAt_ && clock_) {
        const int64_t left = *releaseAt_ - clock_->frame();
        changed_.wait_for(guard, std::clamp<std::chrono::microseconds>(durationOf(left), 500us, 20ms));
    } else if (radio_ == Radio::On && !cut_) {
        changed_.wait_until(guard, std::min(keyedSince_ + seconds(timing_.limit), checkAt_));
    } else {
        changed_.wait(guard);
    }
}
