/*
 * Listens on a thread per start, each with its own Run record, so that start and stop only set
 * flags and swap pointers under lock_ and never wait on the device. start marks the current Run
 * stopped, makes a new one with copied handlers, and spawns listen on it. listen opens the capture
 * device and runs hear, which feeds blocks to a Receiver and joins keys through DtmfStrings. hear
 * tells events, peaks and an unasked-for end through the Run's handlers from that thread. Threads
 * whose Run is done are joined by the next start or by the destructor.
 */
#include "ListenSession.h"

#include "DtmfStrings.h"
#include "SdlAudioDevice.h"
#include "SdlCaptureDevice.h"

#include <algorithm>
#include <cmath>

namespace {

// About 12 ms at a time: a key's line follows it closely, the meter moves smoothly.
constexpr size_t kBlock = 512;
// The pause after a short read when the input is not lost, so the loop does not spin while the
// device has little to give.
constexpr std::chrono::milliseconds kCaptureWait{10};
// The meter is told this often at most.
constexpr std::chrono::milliseconds kLevelEvery{40};

} // namespace

// Shared by the session and its thread, so it outlives being replaced as current_. stopped is set
// by the session, and done only by the thread as its very last step.
struct ListenSession::Run {
    Handlers handlers;
    std::string device;
    Listening listening;
    std::atomic<bool> stopped{false};
    std::atomic<bool> done{false};
};

// The first Run is a placeholder with no thread, marked stopped and done so that isListening is
// false, and start has handlers to copy.
ListenSession::ListenSession(Handlers handlers)
    : current_(std::make_shared<Run>())
{
    current_->handlers = std::move(handlers);
    current_->stopped = true;
    current_->done = true;
}

ListenSession::~ListenSession()
{
    // Stopping first lets each thread leave its loop within a block, so the joins below do not
    // wait long.
    stop();
    std::lock_guard guard(lock_);
    for (auto& [run, thread] : threads_)
        thread.join();
}

void ListenSession::start(const std::string& inputDevice, Listening listening)
{
    std::lock_guard guard(lock_);
    // The old run is told to stop but not waited for; its thread is reaped by a later start or the
    // destructor.
    current_->stopped = true;
    auto run = std::make_shared<Run>();
    run->handlers = current_->handlers;
    run->device = inputDevice;
    run->listening = std::move(listening);
    current_ = run;
    reapLocked();
    // The thread holds its own copy of the shared_ptr, so the Run lives as long as the thread even
    // after current_ moves on.
    threads_.emplace_back(run, std::thread(&ListenSession::listen, run));
}

void ListenSession::stop()
{
    std::lock_guard guard(lock_);
    current_->stopped = true;
}

bool ListenSession::isListening() const
{
    std::lock_guard guard(lock_);
    return !current_->stopped.load() && !current_->done.load();
}

// Threads that have ended are joined without waiting; the others are left to end.
void ListenSession::reapLocked()
{
    // Only entries whose done is set are joined, and done is listen's last step, so join returns
    // almost at once.
    std::erase_if(threads_, [](auto& entry) {
        if (!entry.first->done.load())
            return false;
        entry.second.join();
        return true;
    });
}

void ListenSession::listen(const std::shared_ptr<Run>& run)
{
    std::string why;
    {
        // Scoped so the device is closed before the thread's SDL state is forgotten and before the
        // handlers are told.
        SdlCaptureDevice device;
        std::string error;
        if (!device.open(run->device, error))
            why = error;
        else if (!hear(run, device))
            why = "the sound input stopped giving sound";
    }
    // SDL keeps an error text for each thread that called it, and knows nothing of this one.
    SdlAudioDevice::forgetThread();
    // A run that was told to stop ends quietly, even if its device failed afterwards.
    if (!why.empty() && !run->stopped.load() && run->handlers.ended)
        run->handlers.ended(why);
    if (run->handlers.level)
        run->handlers.level(0);
    // Set last, so a join from reapLocked never waits on the handlers above.
    run->done = true;
}

namespace {

// What a block ended, strings of keys joined, told with the time its first tone was heard.
void tell(const ListenSession::Handlers& handlers, std::vector<DetectedEvent>& events,
          std::chrono::system_clock::time_point began)
{
    // event.start is in seconds of sound since listening began: 1.5 is told as began plus 1.5 s of
    // wall-clock time.
    for (const DetectedEvent& event : events) {
        if (handlers.heard)
            handlers.heard(event, began + std::chrono::duration_cast<std::chrono::system_clock::duration>(
                                              std::chrono::duration<double>(event.start)));
    }
    events.clear();
}

} // namespace

// Until told to stop; false when the input went away.
bool ListenSession::hear(const std::shared_ptr<Run>& run, SdlCaptureDevice& device)
{
    Receiver receiver(SdlCaptureDevice::kRate, run->listening);
    DtmfStrings strings;
    const auto began = std::chrono::system_clock::now();
    std::vector<float> samples(kBlock);
    std::vector<DetectedEvent> events;
    std::vector<DetectedEvent> joined;
    int64_t heard = 0;
    float peak = 0;
    auto told = std::chrono::steady_clock::now();
    bool lost = false;
    while (!run->stopped.load() && !lost) {
        const size_t count = device.take(samples.data(), samples.size());
        for (size_t i = 0; i < count; ++i)
            peak = std::max(peak, std::fabs(samples[i]));
        heard += static_cast<int64_t>(count);
        receiver.feed(samples.data(), count, events);
        for (const DetectedEvent& event : events)
            strings.take(event, joined);
        events.clear();
        // heard / kRate is how many seconds of sound have come in, so strings whose following
        // silence has passed can be closed even while no key is heard.
        strings.heardUntil(static_cast<double>(heard) / SdlCaptureDevice::kRate, joined);
        tell(run->handlers, joined, began);
        const auto now = std::chrono::steady_clock::now();
        // The peak since the last telling is sent at most every kLevelEvery and then reset, so a
        // short loud burst between tellings still shows.
        if (now - told >= kLevelEvery && run->handlers.level) {
            run->handlers.level(peak);
            peak = 0;
            told = now;
        }
        // A full block suggests more is waiting, so it is read again at once without sleeping.
        if (count == samples.size())
            continue;
        lost = device.lost();
        if (!lost)
            std::this_thread::sleep_for(kCaptureWait);
    }
    // Flushes events still held by the receiver and strings still open, so a key heard just before
    // the stop is not lost.
    receiver.finish(events);
    for (const DetectedEvent& event : events)
        strings.take(event, joined);
    strings.finish(joined);
    tell(run->handlers, joined, began);
    return !lost;
}
