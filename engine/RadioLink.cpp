#include "RadioLink.h"

#include "HamlibPushToTalk.h"
#include "QuitSignals.h"
#include "Transmitter.h"

namespace {

// A line that could not be opened: every keying fails with the reason it could not.
class UnreachablePushToTalk final : public PushToTalk {
public:
    explicit UnreachablePushToTalk(std::string reason)
        : reason_(std::move(reason))
    {
    }
    bool open(std::string& error) override
    {
        error = reason_;
        return false;
    }
    bool setKeyed(bool keyed, std::string& error) override
    {
        error = reason_;
        return !keyed; // never keyed, so releasing it always succeeds
    }

private:
    const std::string reason_;
};

} // namespace

std::shared_ptr<Transmitter> RadioLink::connect(const PttConfig& ptt, const TransmitTiming& timing, std::string& error)
{
    error.clear();
    if (!ptt.keys())
        return nullptr;
    auto line = std::make_unique<HamlibPushToTalk>(ptt);
    if (!line->open(error))
        return std::make_shared<Transmitter>(std::make_unique<UnreachablePushToTalk>(error), timing);
    // A second Ctrl-C leaves at once, but not with the radio keyed.
    QuitSignals::atForcedExit(&HamlibPushToTalk::releaseOnTheWayOut);
    return std::make_shared<Transmitter>(std::move(line), timing);
}
