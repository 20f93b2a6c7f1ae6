#pragma once

#include "AudioPlayer.h"
#include "CallKeys.h"
#include "CallWitness.h"
#include "LiveTone.h"
#include "SelcallStandard.h"
#include "SequencePlayer.h"
#include "SequenceProgress.h"
#include "SequenceWorkers.h"
#include "ToneSettings.h"
#include "ToneVoice.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class Transmitter;
class AudioOutput;
class SettingsStore;

// The tone engine: the settings, the busy flag, the strings to play and the one voice they play
// on. Screens and the command line are handed it and call it; it never calls them.
//
// Threads: everything runs on the main thread except the workers (sequences, and the keying for a
// held key), each on a detached thread of its own that keeps the engine alive. The busy flag and
// the settings are atomic; the voice and the strings each have their own lock.
//
// Time: a tone started or stopped from the screens sounds or ends as soon as the output can
// make it. The workers place every step of a sequence on the output's sound clock instead, to
// the frame, so that no thread running late can cut, merge or stretch a tone.
class ToneEngine : public std::enable_shared_from_this<ToneEngine> {
public:
    static constexpr double kDtmfSilence = SequencePlayer::kDtmfSilence;

    // Everything sounds on the output; the store is read at loadSettings() and by the screens.
    // Both must outlive the engine.
    static std::shared_ptr<ToneEngine> create(AudioOutput& output, SettingsStore& store);
    ~ToneEngine();
    ToneEngine(const ToneEngine&) = delete;
    ToneEngine& operator=(const ToneEngine&) = delete;

    // Loads the five settings, falling back to the defaults, and logs each.
    void loadSettings();

    SettingsStore& settingsStore() const { return store_; }
    AudioOutput& output() const { return voice_.output(); }
    bool isBusy() const { return voice_.isPlaying(); }
    std::u16string dialString() const;
    void setDialString(std::u16string keys);
    std::u16string selcallCode() const;
    void setSelcallCode(std::u16string keys);
    // The standard a ZVEI call is sent in; ZVEI-1 unless chosen. A call takes it when it starts.
    SelcallStandard selcallStandard() const;
    void setSelcallStandard(const SelcallStandard& standard);
    int32_t samplerate() const { return settings_.samplerate.load(); }
    void setSamplerate(int32_t samplerate) { settings_.samplerate.store(samplerate); }
    float gain() const { return settings_.gain.load(); }
    void setGain(float gain) { settings_.gain.store(gain); }
    float dtmfStep() const { return settings_.dtmfStep.load(); }
    void setDtmfStep(float seconds) { settings_.dtmfStep.store(seconds); }
    float zvei1Step() const { return settings_.zvei1Step.load(); }
    void setZvei1Step(float seconds) { settings_.zvei1Step.store(seconds); }
    float selcallRepeatPause() const { return settings_.selcallRepeatPause.load(); }
    void setSelcallRepeatPause(float seconds) { settings_.selcallRepeatPause.store(seconds); }

    // A key held: a DTMF pair, or one tone (the selective-call screen's tone calls). It sounds
    // until released or the next press; when no player can be made the engine is busy but silent
    // until the release.
    void pressKey(int32_t lowHz, int32_t highHz);
    void pressToneKey(int32_t hz);
    void releaseKey();
    // The held tone ends on that frame of the sound's clock, for a hold of a set length: a stop
    // told in advance lands exactly, one told when the moment came lands a buffer late.
    void releaseKeyAt(int64_t frame);

    // The frame the last tone started from the screens began on, for holding it a set time.
    int64_t liveToneStart() const { return live_.startFrame(); }

    // Keys a radio around everything that sounds; nullptr (the default) sends without keying.
    // A tone or sequence that cannot key the radio is not sent.
    void setTransmitter(std::shared_ptr<Transmitter> transmitter);
    std::shared_ptr<Transmitter> transmitter() const;

    // A call as one operation, which every caller uses: unless something sounds or a sequence
    // runs, it takes the keys, sets the busy flag and starts the call's worker, under one lock,
    // so that two callers cannot both start; false, changing nothing, when busy.
    struct Call {
        enum class Kind { Dtmf, Selcall };
        Kind kind = Kind::Dtmf;
        std::u16string keys;
        bool twice = false;                      // a selective call, sent twice
        std::optional<SelcallStandard> standard; // a selective call's own; else the chosen one
        std::string from;                        // who asks, told to the witness of calls
    };
    bool startCall(Call call);

    // Told of every call before it sounds and after its last tone, on the call's worker; nullptr
    // (the default) for none. A call that started keeps the witness it started with.
    void setCallWitness(std::shared_ptr<CallWitness> witness);
    std::shared_ptr<CallWitness> callWitness() const;
    // What a receiver should hear of the sequence as it goes out now.
    CallCheck expectedCall(const Sequence& sequence) const;

    // How long a dial string sounds at the present step, from its first tone to its last.
    int64_t dtmfCallFrames(const std::u16string& keys) const;

    // A written phone number as a dial string (see PhoneNumber::dialString).
    static std::u16string dialStringOf(std::u16string number);

    // Blocks until every sequence worker has ended: the busy flag alone does not tell,
    // since it is clear during the pauses of a code played twice.
    void waitForCalls();
    // Which character of a sequence sounds now, on the sound's clock, for the screens to show.
    // False between tones and when no sequence plays.
    bool soundingStep(SequenceProgress::Sounding& sounding) const;
    // True while a sequence worker runs (the busy flag is clear during a code's pauses).
    bool isCallRunning() const;

    // For leaving the program: every sequence ends at its current step, what sounds fades out,
    // and this returns once the workers have ended. No sequence plays afterwards.
    void shutdown();
    // The sound went nowhere (its device went away): as shutdown(), but the next call plays.
    void interrupt();

private:
    ToneEngine(AudioOutput& output, SettingsStore& store);

    void stopLiveTone(int64_t at = AudioPlayer::kNow);
    // Counts the worker before it returns; a worker that cannot start leaves the engine free.
    void startSequence(const Sequence& sequence);
    void playSequence(const Sequence& sequence);
    bool isLeaving() const { return quitting_.load() || interrupting_.load() > 0; }

    SettingsStore& store_;
    ToneSettings settings_;
    CallKeys keys_;
    ToneVoice voice_;
    std::atomic<bool> quitting_{false};
    std::atomic<int> interrupting_{0};
    SequenceWorkers workers_;
    LiveTone live_{voice_, workers_, quitting_};
    SequenceProgress progress_;
    SequencePlayer sequences_{{voice_, settings_, keys_, progress_, quitting_, [this] { return isLeaving(); }}};
    mutable std::mutex partsLock_; // the radio and the witness
    std::shared_ptr<Transmitter> transmitter_;
    std::shared_ptr<CallWitness> witness_;
    std::mutex callLock_; // a busy check and the start it allows, as one
};
