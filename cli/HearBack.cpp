/*
 * Hears a played call back and judges it. Samples come either from a capture thread reading the
 * output device's monitor or, for a rendered file, from heardRendered, and both feed one CallCheck
 * under the feeding_ mutex. listenTo starts the thread, and stop waits kAfterMs so the call's tail
 * is captured before it sets stopping_ and joins. judge stops, finishes the check and prints its
 * line, and fails when the monitor stopped giving sound.
 */
#include "HearBack.h"

#include "SdlAudioDevice.h"
#include "SdlCaptureDevice.h"
#include "SelcallStandards.h"
#include "StoredSettings.h"
#include "TransmitTiming.h"
#include "UserDefaults.h"

#include <chrono>
#include <cstdio>
#include <vector>

namespace {

constexpr size_t kBlock = 2048;
constexpr std::chrono::milliseconds kCaptureWait{10};

} // namespace

CallCheck HearBack::checkFor(const CliOptions& options)
{
    using Command = CliOptions::Command;
    if (options.command == Command::Tone)
        return CallCheck::tone(options.frequency, options.seconds,
                               options.ptt && options.ptt->kind == PttConfig::Kind::Vox ? TransmitTiming::kLeadInHz : 0);
    if (options.command != Command::Zvei && options.command != Command::Selcall)
        return CallCheck::dtmf(options.keys);
    // For five-tone codes the tone length is the override when one is given, else for zvei the
    // stored value made usable, else the standard's own.
    const bool zvei = options.command == Command::Zvei;
    SelcallStandard standard = zvei ? SelcallStandards::zvei1() : *SelcallStandards::find(options.standards.front());
    const StoredSetting& step = StoredSettings::at(StoredSettings::kZveiTonePause);
    if (const std::optional<float> given = options.settings[StoredSettings::kZveiTonePause])
        standard.toneSeconds = *given;
    else if (zvei)
        standard.toneSeconds = StoredSettings::usable(UserDefaults::standardUserDefaults().floatForKey(step.key), step);
    return CallCheck::selcall(standard, options.keys, options.twice);
}

HearBack::HearBack(CallCheck check)
    : check_(std::move(check))
{
    // The check is started at the capture device's rate before any samples arrive.
    check_.start(SdlCaptureDevice::kRate);
}

HearBack::~HearBack()
{
    stop();
}

bool HearBack::listenTo(const std::string& output, std::string& error)
{
    const std::string monitor = SdlCaptureDevice::monitorOf(output, error);
    // An empty monitor name is taken as failure, with error left as monitorOf set it.
    if (monitor.empty())
        return false;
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
        // stopping_ is read before the take, so after a stop is asked for, one more take drains
        // what the device still holds before the loop may end.
        const bool last = stopping_.load();
        const size_t count = device_->take(samples.data(), samples.size());
        {
            std::lock_guard guard(feeding_);
            check_.feed(samples.data(), count);
        }
        // A full block suggests more is waiting, so the loop takes again at once without sleeping.
        if (count == samples.size())
            continue;
        if (last)
            break;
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
    std::this_thread::sleep_for(std::chrono::milliseconds(kAfterMs));
    stopping_.store(true);
    listener_.join();
}

int HearBack::judge(std::FILE* to)
{
    stop();
    std::lock_guard guard(feeding_);
    const CallCheck::Verdict verdict = check_.finish();
    std::string line = verdict.line;
    if (lost_.load())
        line += " (the monitor stopped giving sound)";
    std::fprintf(to, "%s\n", line.c_str());
    std::fflush(to);
    return verdict.heardAsSent && !lost_.load() ? 0 : 1;
}
