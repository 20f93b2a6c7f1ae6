#include "TransmitterOutbox.h"

#include "Log.h"

void TransmitterOutbox::setOnStatus(Listener onStatus)
{
    onStatus_ = std::move(onStatus);
    std::erase_if(pending_, [](const Message& message) { return message.kind == Told::Status; });
    if (!lastStatus_.empty())
        pending_.push_back({Told::Status, lastStatus_});
}

void TransmitterOutbox::status(const std::string& line)
{
    if (line == lastStatus_)
        return;
    lastStatus_ = line;
    pending_.push_back({Told::Status, line});
}

// Also forgotten as the last status: the same trouble coming back is told again.
void TransmitterOutbox::clearStatus()
{
    lastStatus_.clear();
    pending_.push_back({Told::Status, {}});
}

// Whoever is told may call back into the transmitter: never under its lock. One thread tells at
// a time, in order, so that a listener is never called from two threads at once; a thread that
// finds another telling leaves the rest to it.
void TransmitterOutbox::flush(std::unique_lock<std::mutex>& guard)
{
    if (telling_)
        return;
    telling_ = true;
    while (!pending_.empty()) {
        const Message message = pending_.front();
        pending_.pop_front();
        const std::function<void()> onCut = onCut_;
        const Listener tell = message.kind == Told::Status ? onStatus_ : onError_;
        guard.unlock();
        if (message.kind != Told::Status) // whoever follows the status says it where it fits
            Log::line("%s", message.line.c_str());
        if (message.kind == Told::Cut && onCut)
            onCut();
        if (tell)
            tell(message.line);
        guard.lock();
    }
    telling_ = false;
}
