/*
 * Hears back each call the engine sends. callStarting, on the call's worker, looks up the output's
 * monitor under settingsLock_, opens a HearBack on it and records the call. callEnded hands both
 * to a judging thread, which waits for the sound clock to pass the call's last frame, judges, logs
 * and reports under reportLock_. The next callStarting and the destructor join that thread first,
 * so only one call is heard at a time.
 */
#include "CallChecker.h"

#include "HearBack.h"
#include "Log.h"
#include "SdlCaptureDevice.h"
#include "SoundClock.h"

#include <utility>

namespace {

constexpr std::chrono::milliseconds kClockPoll{5};
// A clock that stops short of a call's end (its device went away) is waited for no longer.
constexpr std::chrono::seconds kStalledClock{1};

// Wall-clock time for the call record's atMs; durations use steady_clock instead.
int64_t sinceEpochMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

CallChecker::CallChecker(Report report)
    : report_(std::move(report))
{
}

CallChecker::~CallChecker()
{
    // Set before the join so waitUntilOut stops polling, and the judging thread ends without
    // waiting for its deadline.
    leaving_.store(true);
    if (judging_.joinable())
        judging_.join();
}

void CallChecker::setOutput(const std::string& output, bool enabled)
{
    std::lock_guard guard(settingsLock_);
    // A changed output drops the cached monitor, which is then looked up when the next call
    // starts. Enabling alone keeps the cached result.
    if (output != output_)
        monitor_.reset();
    output_ = output;
    enabled_ = enabled;
}

void CallChecker::forget()
{
    // report() holds the same lock while it calls, so once this returns no report is running or
    // can start.
    std::lock_guard guard(reportLock_);
    report_ = nullptr;
}

std::string CallChecker::monitor(std::string& problem)
{
    std::lock_guard guard(settingsLock_);
    // The result is cached even when empty, so a missing monitor is logged once. It is not looked
    // up again until the output changes or opening it fails.
    if (!monitor_) {
        monitor_ = SdlCaptureDevice::monitorOf(output_, monitorProblem_);
        if (monitor_->empty())
            Log::line("DEBUG: calls are not checked: %s", monitorProblem_.c_str());
    }
    problem = monitorProblem_;
    return *monitor_;
}

void CallChecker::callStarting(CallCheck check, const std::string& from)
{
    // Waits for the previous call's judging to finish, so its capture has ended before this call's
    // starts.
    if (judging_.joinable())
        judging_.join();
    // Cleared first, so that when checking is off or there is no monitor, callEnded finds no call
    // and reports nothing.
    call_.reset();
    {
        std::lock_guard guard(settingsLock_);
        if (!enabled_)
            return;
    }
    std::string problem;
    const std::string heardOn = monitor(problem);
    if (heardOn.empty())
        return; // the setting says it cannot be
    call_.emplace();
    call_->from = from;
    call_->kind = check.kind();
    call_->standardId = check.standardId();
    call_->code = check.code();
    call_->twice = check.twice();
    hearing_ = std::make_unique<HearBack>(std::move(check));
    // This can take as long as opening the capture takes, and the call's first tone waits with it.
    const bool hearing = hearing_->listenToMonitor(heardOn, problem);
    // The call starts once the monitor listens.
    call_->atMs = sinceEpochMs();
    startedAt_ = std::chrono::steady_clock::now();
    if (hearing) {
        call_->checked = true;
        return;
    }
    // The call is still reported, as not checked and with the reason, when the monitor could not
    // be opened.
    hearing_.reset();
    call_->problem = problem;
    // Gone since it was looked up (a card pulled): looked up afresh for the next call.
    std::lock_guard guard(settingsLock_);
    monitor_.reset();
}

void CallChecker::callEnded(const Sent& sent)
{
    // Both are taken out, so the next callStarting begins empty whatever happens here. When
    // nothing was sent, the HearBack is destroyed on return, which stops its capture.
    std::optional<CheckedCall> call = std::exchange(call_, std::nullopt);
    std::unique_ptr<HearBack> hearing = std::move(hearing_);
    if (!call || !sent.sent)
        return; // nothing went out: the radio's message says why
    using namespace std::chrono;
    // Measured from when the monitor listened, not from the first tone.
    call->ms = static_cast<int>(duration_cast<milliseconds>(steady_clock::now() - startedAt_).count());
    // The thread captures this; it is joined before this object goes, in the destructor or in the
    // next callStarting.
    judging_ = std::thread([this, hearing = std::move(hearing), call = std::move(*call), sent]() mutable {
        judge(std::move(hearing), std::move(call), sent);
    });
}

void CallChecker::waitUntilOut(const Sent& sent) const
{
    if (!sent.clock)
        return;
    // The last tone is out once the clock passes lastFrame plus its framesUnheard().
    const int64_t target = sent.lastFrame + sent.clock->framesUnheard();
    // Allows the time the remaining frames should take, plus one second. At 48000 frames a second,
    // 24000 frames left give a 1.5 s deadline.
    const auto deadline = std::chrono::steady_clock::now() + kStalledClock
        + std::chrono::milliseconds((target - sent.clock->frame()) * 1000 / SoundClock::kFramesPerSecond);
    while (!leaving_.load() && sent.clock->frame() < target && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(kClockPoll);
}

// The monitor is heard on until the call's last tone has come round through the sound server.
void CallChecker::judge(std::unique_ptr<HearBack> hearing, CheckedCall call, Sent sent)
{
    if (hearing) {
        waitUntilOut(sent);
        const auto out = std::chrono::steady_clock::now();
        // judge() also stops the capture, including HearBack's wait after the call, so
        // judgedAfterMs covers that time.
        call.verdict = hearing->judge();
        // The capture device is released before the report goes out.
        hearing.reset();
        using namespace std::chrono;
        call.judgedAfterMs = static_cast<int>(duration_cast<milliseconds>(steady_clock::now() - out).count());
        Log::line("DEBUG: call check: %s (judged %d ms after its last tone)", call.verdict.line.c_str(), call.judgedAfterMs);
    } else {
        Log::line("DEBUG: call not checked: %s", call.problem.c_str());
    }
    report(call);
}

void CallChecker::report(const CheckedCall& call)
{
    std::lock_guard guard(reportLock_);
    if (report_)
        report_(call);
}
