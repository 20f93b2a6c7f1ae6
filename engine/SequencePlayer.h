#pragma once

#include "CallKeys.h"
#include "CallWitness.h"
#include "SelcallStandard.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class SequenceProgress;
class SequenceTimeline;
class ToneVoice;
class TransmitHold;
class Transmitter;
struct ToneSettings;

// One call as the workers play it: what it sends and how often.
struct Sequence {
    enum class Kind { Dtmf, Selcall };
    Kind kind = Kind::Dtmf;
    int passes = 1; // a selective call may be sent twice, with the repeat pause after each pass
    SelcallStandard standard;
    std::string from; // who asked for it, told to the witness of calls
};

// Plays a sequence on a worker's thread, one step per character, every tone placed on the sound's
// clock to the frame, so that no thread running late can cut, merge or stretch a tone. The string
// and the step are read afresh at every step: a string or setting changed meanwhile applies from
// the next step on.
class SequencePlayer {
public:
    // Silence between two DTMF tones of a sequence: receivers merge two equal keys separated by
    // less than about 25 ms.
    static constexpr double kDtmfSilence = 0.040;

    struct Parts {
        ToneVoice& voice;
        const ToneSettings& settings;
        const CallKeys& keys;
        SequenceProgress& progress;
        const std::atomic<bool>& quitting;
        std::function<bool()> leaving; // quitting, or the sound went nowhere
    };

    explicit SequencePlayer(Parts parts);

    // Keys the radio (when there is one) around the whole sequence and releases it after the last
    // tone; nothing sounds if it cannot be keyed. Returns where its last tone ends.
    CallWitness::Sent play(const Sequence& sequence, std::shared_ptr<Transmitter> radio);
    // How long a dial string sounds at a step, from its first tone to its last.
    static int64_t dtmfCallFrames(const std::u16string& keys, float step);
    // The standard as a call goes out in it: ZVEI-1 at the stored step, another standard's tones
    // as long as it says.
    static SelcallStandard asSent(SelcallStandard standard, float zvei1Step);

private:
    using Sound = std::function<void(int index, char16_t key, int64_t frames)>;

    void playDtmf(SequenceTimeline& timeline, const TransmitHold& hold);
    void playZveiPass(SequenceTimeline& timeline, const TransmitHold& hold, const SelcallStandard& standard);
    void playSteps(SequenceTimeline& timeline, const TransmitHold& hold, CallKeys::Shared (CallKeys::*keys)() const,
                   const std::function<float()>& step, const Sound& sound);
    // Leaving, or the watchdog cut the transmission: the sequence ends at its step.
    bool mustEnd(const TransmitHold& hold) const;

    Parts parts_;
};
