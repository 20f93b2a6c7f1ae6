#pragma once

#include "KeyedOnCrash.h"
#include "PttConfig.h"
#include "PushToTalk.h"

struct s_rig;

// Push-to-talk through Hamlib: a rig's own command, a serial line, a CM108 or GPIO pin, or rigctld.
// While it is open, a crash that the program can still catch unkeys the transmitter on its way out.
// Not for several threads at once: the transmitter calls it from its own.
class HamlibPushToTalk final : public PushToTalk {
public:
    explicit HamlibPushToTalk(PttConfig config);
    // Unkeys, then lets go of the radio.
    ~HamlibPushToTalk() override;
    HamlibPushToTalk(const HamlibPushToTalk&) = delete;
    HamlibPushToTalk& operator=(const HamlibPushToTalk&) = delete;

    bool open(std::string& error) override;
    void close() override;
    bool setKeyed(bool keyed, std::string& error) override;
    std::optional<bool> readKeyed(std::string& error) override;
    bool lostTheLine() const override { return lostTheLine_; }
    bool cannotEverOpen() const override { return cannotEverOpen_; }

    // How long one command may wait for the radio's answer, for the forms that answer.
    static constexpr int kAnswerTimeoutMs = 1500;

private:
    PttConfig config_;
    KeyedOnCrash::Line onCrash_;
    s_rig* rig_ = nullptr;
    bool opened_ = false;
    bool keyed_ = false;
    bool lostTheLine_ = false;
    bool cannotEverOpen_ = false;
};
