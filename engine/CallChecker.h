#pragma once

#include "CallWitness.h"
#include "CheckedCall.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class HearBack;

// "Check each call": every call the engine sends is heard back from the monitor of the output it
// plays on, judged once it has been heard out, and reported. The monitor is opened before the
// call's first tone, on the call's worker; the judging runs on a thread of its own, so the engine
// is free again as soon as the call's last tone is out. A call that starts while the last one is
// still being heard out waits for it, so that no call's tones reach another's check.
class CallChecker : public CallWitness {
public:
    using Report = std::function<void(const CheckedCall&)>;

    // Told on the checker's own thread.
    explicit CallChecker(Report report);
    ~CallChecker() override;
    CallChecker(const CallChecker&) = delete;
    CallChecker& operator=(const CallChecker&) = delete;

    // The output calls play on (empty for the default) and whether to check them. Its monitor is
    // looked up when the next call starts.
    void setOutput(const std::string& output, bool enabled);
    // No report is made once this has returned.
    void forget();

    void callStarting(CallCheck check, const std::string& from) override;
    void callEnded(const Sent& sent) override;

private:
    // The monitor of the output set, looked up once for it; empty with why where there is none.
    std::string monitor(std::string& problem);
    void judge(std::unique_ptr<HearBack> hearing, CheckedCall call, Sent sent);
    void waitUntilOut(const Sent& sent) const;
    void report(const CheckedCall& call);

    std::mutex settingsLock_;
    std::string output_;
    bool enabled_ = false;
    std::optional<std::string> monitor_; // of output_, once looked up
    std::string monitorProblem_;

    // One call at a time: its workers follow one another.
    std::unique_ptr<HearBack> hearing_;
    std::optional<CheckedCall> call_;
    std::chrono::steady_clock::time_point startedAt_;
    std::thread judging_;
    std::atomic<bool> leaving_{false};

    std::mutex reportLock_;
    Report report_;
};
