/*
 * Feeds one CallCheck with heard-back sound, either from a capture device read on a listener
 * thread or from rendered frames passed in. The feeding_ mutex keeps feed() and finish() from
 * running at the same time. judge() first stops the listener, waiting kAfterMs for the call's
 * tail, then finishes the check. A lost device marks the verdict failed.
 */
#include "HearBack.h"

#include "SdlAudioDevice.h"
#include "SdlCaptureDevice.h"

#include <chrono>
#include <vector>

namespace {

constexpr size_t kBlock = 2048;
constexpr std::chrono::milliseconds kCaptureWait{10};

} // namespace

HearBack::HearBack(CallCheck check)
    : check_(std::move(check))
{
    // Rate of the capture device. Rendered frames passed to heardRendered are also fed at this
    // rate.
    check_.start(SdlCaptureDevice::kRate);
}

HearBack::~HearBack()
{
    stop();
}

bool HearBack::listenTo(const std::string& output, std::string& error)
{
    const std::string monitor = SdlCaptureDevice::monitorOf(output, error);
    return !monitor.empty() && listenToMonitor(monitor, error);
}

bool HearBack::listenToMonitor(const std::string& monitor, std::string& error)
{
    device_ = std::make_unique<SdlCaptureDevice>();
    if (!device_->open(monitor, error)) {
        error = "cannot open " + monitor + ": " + error;
        device_.reset();
        return false;
    }
    listener_ = std::thread([this] { listen(); });
    return true;
}

// What the monitor hears goes to the check as it comes.
void HearBack::listen()
{
    std::vector<float> samples(kBlock);
    while (true) {
        // Read before take(), so the loop leaves only after a short read that followed the stop
        // request. Sound captured before stop() is drained first.
        const bool last = stopping_.load();
        const size_t count = device_->take(samples.data(), samples.size());
        {
            std::lock_guard guard(feeding_);
            check_.feed(samples.data(), count);
        }
        // A full block means more may be waiting, so the next take() comes at once.
        if (count == samples.size())
            continue;
        if (last)
            break;
        // A device that stops giving sound ends the listening, and judge() then fails the verdict.
        if (device_->lost()) {
            lost_.store(true);
            break;
        }
        std::this_thread::sleep_for(kCaptureWait);
    }
    SdlAudioDevice::forgetThread();
}

void HearBack::heardRendered(const int16_t* frames, size_t count)
{
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = static_cast<float>(frames[i]) / 32768.0f;
    std::lock_guard guard(feeding_);
    check_.feed(samples.data(), count);
}

void HearBack::stop()
{
    if (!listener_.joinable())
        return;
    // Gives the call's last sound time to reach the capture before the listener is told to finish.
    // After the join, joinable() is false, so the call from the destructor returns at once.
    std::this_thread::sleep_for(std::chrono::milliseconds(kAfterMs));
    stopping_.store(true);
    listener_.join();
}

CallCheck::Verdict HearBack::judge()
{
    stop();
    std::lock_guard guard(feeding_);
    CallCheck::Verdict verdict = check_.finish();
    if (lost_.load()) {
        // A lost monitor fails even a matching hearing, since part of the call may have gone
        // unheard.
        verdict.line += " (the monitor stopped giving sound)";
        verdict.heardAsSent = false;
    }
    return verdict;
}
