#include "RadioLink.h"

#include "HamlibPushToTalk.h"
#include "KeyedOnCrash.h"
#include "SerialLinePushToTalk.h"
#include "QuitSignals.h"
#include "Transmitter.h"

namespace {

// A setting that cannot work: every opening fails with the reason, and no retry can mend it.
class UnusablePushToTalk final : public PushToTalk {
public:
    explicit UnusablePushToTalk(std::string reason)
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
    bool cannotEverOpen() const override { return true; }

private:
    const std::string reason_;
};

// A radio that keys itself on the sound it hears: there is nothing to command, and no one to ask.
class VoiceKeyedLine final : public PushToTalk {
public:
    bool open(std::string&) override { return true; }
    bool setKeyed(bool, std::string&) override { return true; }
};

} // namespace

std::shared_ptr<Transmitter> RadioLink::connect(const PttConfig& ptt, const TransmitTiming& timing, const std::string& problem)
{
    if (!problem.empty())
        return std::make_shared<Transmitter>(std::make_unique<UnusablePushToTalk>(problem), timing);
    if (!ptt.keys())
        return nullptr;
    if (ptt.kind == PttConfig::Kind::Vox) {
        // The lead-in takes the place of the delay: the radio's voice operation opens during it.
        TransmitTiming voiced = timing;
        voiced.delay = ptt.leadIn;
        voiced.leadInLevel = ptt.leadInLevel;
        return std::make_shared<Transmitter>(std::make_unique<VoiceKeyedLine>(), voiced);
    }
    // A second Ctrl-C leaves at once, but not with the radio keyed.
    QuitSignals::atForcedExit(&KeyedOnCrash::releaseNow);
    if (ptt.kind == PttConfig::Kind::Rts || ptt.kind == PttConfig::Kind::Dtr) {
        const auto line = ptt.kind == PttConfig::Kind::Rts ? SerialLinePushToTalk::Line::Rts : SerialLinePushToTalk::Line::Dtr;
        return std::make_shared<Transmitter>(std::make_unique<SerialLinePushToTalk>(ptt.port, line), timing);
    }
    return std::make_shared<Transmitter>(std::make_unique<HamlibPushToTalk>(ptt), timing);
}
