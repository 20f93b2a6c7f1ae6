/*
 * Runs listen. It starts an optional MQTT publisher and builds the set of standards to hear, then
 * feeds either a WAV stream or a live capture device to a Receiver block by block, printing each
 * finished event through EventPrinter. Both input loops stop on the stop flag, at the end of input
 * or on a failed write. Each then finishes the receiver so an event still open is printed. The
 * publisher is flushed last, and undelivered events make the run fail.
 */
#include "ListenCommand.h"

#include "DeviceNames.h"
#include "EventText.h"
#include "Log.h"
#include "MqttPublisher.h"
#include "Receiver.h"
#include "SdlCaptureDevice.h"
#include "SelcallStandards.h"
#include "StoredSettings.h"
#include "SettingsStore.h"
#include "WavInput.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kFailed = 1;
// Samples heard at a time: a few milliseconds, so that a line follows its event closely.
constexpr size_t kBlock = 2048;
constexpr std::chrono::milliseconds kCaptureWait{20};
// How long the broker has, once the input ended, to acknowledge what it has not yet.
constexpr std::chrono::milliseconds kDeliveryLimit{5000};

// Each standard the command line names, and ZVEI-1, also at the step zvei calls go out with
// here. A code that fits several (PZVEI's is ZVEI-1's) is named as one the user asked for.
Listening listeningFor(const CliOptions& options, const SettingsStore& store)
{
    // ZVEI-1 is always heard, and is added only when the user did not already name it.
    std::vector<std::string> ids = options.standards;
    if (std::find(ids.begin(), ids.end(), SelcallStandards::zvei1().id) == ids.end())
        ids.emplace_back(SelcallStandards::zvei1().id);
    const StoredSetting& step = StoredSettings::at(StoredSettings::kZvei1Step);
    const double stored = store.floatValue(step.key);
    Listening listening;
    // The stored ZVEI-1 step, made usable, is what SelcallStandards::listening is given for zvei
    // calls.
    listening.standards = SelcallStandards::listening(ids, StoredSettings::usable(stored, step));
    return listening;
}

// Each event as a line on standard output, flushed at once for whoever reads the pipe.
class EventPrinter {
public:
    // Times are from the start of the input, or of the day when heard live. Each event is also
    // published, when there is a publisher.
    EventPrinter(bool json, bool live, MqttPublisher* publisher)
        : json_(json)
        , live_(live)
        , publisher_(publisher)
        , started_(std::chrono::system_clock::now())
    {
    }

    // The input starts sounding now: live times count from here.
    void startClock() { started_ = std::chrono::system_clock::now(); }

    // Returns false only when flushing stdout fails. events is cleared after printing so the
    // caller can reuse the vector across blocks. JSON is built for every event even in text mode,
    // because the publisher always sends JSON.
    bool print(std::vector<DetectedEvent>& events)
    {
        if (events.empty())
            return true; // nothing to flush: most blocks end no event
        for (const DetectedEvent& event : events) {
            const std::string json = EventText::json(event);
            std::fputs(((json_ ? json : EventText::line(event, time(event))) + "\n").c_str(), stdout);
            if (publisher_)
                publisher_->publish(json);
        }
        events.clear();
        if (std::fflush(stdout) == 0)
            return true;
        Log::line("cannot write what was heard: %s", std::strerror(errno));
        return false;
    }

private:
    std::string time(const DetectedEvent& event) const
    {
        // From a file the time is an offset since the start. Live, event.start in seconds is added
        // to the time startClock set: an event 2.5 s in, after a start at 10:00:00, is formatted
        // from the time point 10:00:02.5.
        if (!live_)
            return EventText::sinceStart(event.start);
        const auto offset = std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::duration<double>(event.start));
        return EventText::timeOfDay(started_ + offset);
    }

    const bool json_;
    const bool live_;
    MqttPublisher* const publisher_;
    std::chrono::system_clock::time_point started_;
};

// A name as the lines show it: quoted, with control characters escaped.
std::string quoted(const std::string& name)
{
    std::string text(1, '\'');
    text += Log::escaped(name);
    text += '\'';
    return text;
}

int openInput(const std::string& path, const std::string& name)
{
    // A path of '-' reads standard input, which hearFile never closes.
    if (path == "-")
        return STDIN_FILENO;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    // Opening a directory read-only succeeds, so fstat catches it and the message calls it a
    // folder instead of a later read failing.
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        Log::line("cannot read %s: it is a folder", name.c_str());
        return -1;
    }
    if (fd < 0)
        Log::line("cannot read %s: %s", name.c_str(), std::strerror(errno));
    return fd;
}

int hearFile(const CliOptions& options, const Listening& listening, EventPrinter& printer, const std::atomic<bool>& stop)
{
    const std::string name = options.inputPath == "-" ? std::string("standard input") : quoted(options.inputPath);
    const int fd = openInput(options.inputPath, name);
    if (fd < 0)
        return kFailed;
    WavInput input(fd);
    std::string error;
    int status = 0;
    if (input.readHeader(error)) {
        Receiver receiver(input.rate(), listening);
        std::vector<float> samples;
        std::vector<DetectedEvent> events;
        WavInput::Status got = WavInput::Status::Samples;
        bool written = true;
        // Reading stops at the end of input, on a read failure, on the stop flag passed to read,
        // or at the first failed write.
        while (written && (got = input.read(samples, kBlock, &stop, error)) == WavInput::Status::Samples) {
            receiver.feed(samples.data(), samples.size(), events);
            written = printer.print(events);
        }
        // finish runs only while output still works, so a final event that was still open gets
        // printed.
        if (written) {
            receiver.finish(events);
            written = printer.print(events);
        }
        // Any read status other than Failed ending the loop counts as success, provided every
        // write worked.
        status = written && got != WavInput::Status::Failed ? 0 : kFailed;
        if (input.cutShort())
            Log::line("%s ends before the sound its header declares; heard what there was", name.c_str());
    } else {
        status = kFailed;
    }
    // error may have been set either by the header or by a read, so it is reported once here for
    // both.
    if (!error.empty())
        Log::line("cannot read %s: %s", name.c_str(), error.c_str());
    if (fd != STDIN_FILENO)
        ::close(fd);
    return status;
}

int hearDevice(const CliOptions& options, const Listening& listening, EventPrinter& printer, const std::atomic<bool>& stop)
{
    // An empty name opens the default input.
    const std::string name = options.device.value_or("");
    const std::string input = name.empty() ? std::string("the default sound input") : quoted(name);
    SdlCaptureDevice device;
    std::string error;
    if (!device.open(name, error)) {
        Log::line("cannot open %s: %s", input.c_str(), error.c_str());
        return kFailed;
    }
    Log::line("listening to %s until Ctrl-C", input.c_str());
    Receiver receiver(SdlCaptureDevice::kRate, listening);
    // The clock restarts after the device opens, so live times line up with the first samples
    // captured.
    printer.startClock();
    std::vector<float> samples(kBlock);
    std::vector<DetectedEvent> events;
    size_t dropped = 0;
    while (!stop.load()) {
        const size_t count = device.take(samples.data(), samples.size());
        receiver.feed(samples.data(), count, events);
        if (!printer.print(events))
            return kFailed;
        // dropped() is a running total; only a rise is logged, with the new total.
        if (device.dropped() > dropped) {
            dropped = device.dropped();
            Log::line("fell behind the sound input: %zu samples were not heard", dropped);
        }
        if (count == samples.size())
            continue;
        // A short block means the device has nothing more for now: either it is lost, which fails
        // the run, or the loop sleeps kCaptureWait and tries again.
        if (device.lost()) {
            Log::line("the sound input stopped giving sound; listening ended");
            return kFailed;
        }
        std::this_thread::sleep_for(kCaptureWait);
    }
    // Reached only once stop is set; the open event is finished and printed, and the run succeeds
    // if that write worked.
    receiver.finish(events);
    return printer.print(events) ? 0 : kFailed;
}

} // namespace

int ListenCommand::run(const CliOptions& options, const SettingsStore& store, const std::atomic<bool>& stop)
{
    const bool live = options.inputPath.empty();
    // A named input is checked before anything opens, so a typo is answered with the list of
    // inputs.
    if (live && options.device && !DeviceNames::knownInput(*options.device))
        return kFailed;
    std::unique_ptr<MqttPublisher> publisher;
    if (options.mqtt) {
        publisher = std::make_unique<MqttPublisher>(*options.mqtt);
        std::string error;
        if (!publisher->start(error)) {
            Log::line("MQTT: %s", error.c_str());
            return kFailed;
        }
    }
    EventPrinter printer(options.json, live, publisher.get());
    const Listening listening = listeningFor(options, store);
    int status = live ? hearDevice(options, listening, printer, stop) : hearFile(options, listening, printer, stop);
    if (publisher) {
        // The broker gets up to kDeliveryLimit to acknowledge what is pending; any events left
        // fail the run even when listening itself succeeded.
        const size_t left = publisher->flush(kDeliveryLimit);
        if (left > 0) {
            Log::line("MQTT: %zu events were not delivered to %s", left, options.mqtt->text().c_str());
            status = kFailed;
        }
    }
    return status;
}
