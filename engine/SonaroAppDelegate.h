#pragma once

#include "AudioPlayer.h"
#include "SelcallStandard.h"
#include "SequenceProgress.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class AVBufferPlayer;
class QTabWidget;
class QWidget;
class SequenceTimeline;
class TransmitHold;
class Transmitter;
class UserDefaults;

// The tone engine: settings, busy flag, the strings to play and the current player.
// Screens and the command line call it; it never calls them.
//
// Threads: everything runs on the main thread except the sequence workers, each on a
// detached thread of its own that keeps the engine alive. Starting and stopping a tone
// is serialised by one engine lock; the busy flag and the settings are atomic.
//
// Time: a tone started or stopped from the screens sounds or ends as soon as the output can
// make it. The workers place every step of a sequence on the output's sound clock instead, to
// the frame, so that no thread running late can cut, merge or stretch a tone.
class SonaroAppDelegate : public std::enable_shared_from_this<SonaroAppDelegate> {
public:
    // Silence between two DTMF tones of a sequence: receivers merge two equal keys separated by
    // less than about 25 ms.
    static constexpr double kDtmfSilence = 0.040;

    static std::shared_ptr<SonaroAppDelegate> create();
    ~SonaroAppDelegate();
    SonaroAppDelegate(const SonaroAppDelegate&) = delete;
    SonaroAppDelegate& operator=(const SonaroAppDelegate&) = delete;

    // Fetches the user's store. Settings are loaded at activation, not here.
    bool applicationDidFinishLaunchingWithOptions();
    // Loads the five settings, falling back to the defaults, and logs each.
    void applicationDidBecomeActive();

    // The window and its tab bar, connected by the main interface file. The engine only keeps them.
    QWidget* window() const { return window_; }
    void setWindow(QWidget* window) { window_ = window; }
    QTabWidget* tabBarController() const { return tabBarController_; }
    void setTabBarController(QTabWidget* tabBarController) { tabBarController_ = tabBarController; }

    UserDefaults* defaults() const { return defaults_.load(); }
    void setDefaults(UserDefaults* defaults) { defaults_.store(defaults); }
    bool isTonePlaying() const { return isTonePlaying_.load(); }
    void setIsTonePlaying(bool playing) { isTonePlaying_.store(playing); }
    std::u16string dtmfToneKeys() const;
    void setDtmfToneKeys(std::u16string keys);
    std::u16string zveiToneKeys() const;
    void setZveiToneKeys(std::u16string keys);
    // The standard a ZVEI call is sent in; ZVEI-1 unless chosen. A call takes it when it starts.
    SelcallStandard selcallStandard() const;
    void setSelcallStandard(const SelcallStandard& standard);
    int32_t samplerate() const { return samplerate_.load(); }
    void setSamplerate(int32_t samplerate) { samplerate_.store(samplerate); }
    float gainVal() const { return gainVal_.load(); }
    void setGainVal(float gain) { gainVal_.store(gain); }
    float dtmfTonePauseInterval() const { return dtmfTonePauseInterval_.load(); }
    void setDtmfTonePauseInterval(float seconds) { dtmfTonePauseInterval_.store(seconds); }
    float zveiTonePauseInterval() const { return zveiTonePauseInterval_.load(); }
    void setZveiTonePauseInterval(float seconds) { zveiTonePauseInterval_.store(seconds); }
    float zveiRepeatPauseInterval() const { return zveiRepeatPauseInterval_.load(); }
    void setZveiRepeatPauseInterval(float seconds) { zveiRepeatPauseInterval_.store(seconds); }

    // A tone loops until the next stop or start. When no player can be made the engine
    // is busy but silent until the next stop.
    void startDtmfTonePlayWithFreq1AndFre2q(int32_t freq1, int32_t freq2);
    void startZveiTonePlayWithFreq(int32_t freq);
    void stopDtmfTonePlay();
    void stopZveiTonePlay();
    // The held tone ends on that frame of the sound's clock, for a hold of a set length: a stop
    // told in advance lands exactly, one told when the moment came lands a buffer late.
    void stopZveiTonePlayAtFrame(int64_t frame);

    // The frame the last tone started from the screens began on, for holding it a set time.
    int64_t liveToneStart() const { return liveToneStart_.load(); }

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
    };
    bool startCall(Call call);

    // The pieces of a call: the caller stores the string and sets the busy flag first; these
    // return at once.
    void startDtmfTonePlayWithCall();
    // How long a dial string sounds at the present step, from its first tone to its last.
    int64_t dtmfCallFrames(const std::u16string& keys) const;
    void startZveiTonePlayWithCall();
    void startZveiTonePlayWithCall2();

    // The workers' bodies, run on their own threads.
    void startDtmfTonePlayWithCallThread();
    void startZveiTonePlayWithCallThread(const SelcallStandard& standard);
    void startZveiTonePlayWithCallThread2(const SelcallStandard& standard);

    // A written phone number as a dial string: "+" becomes "00"; parentheses, plain spaces,
    // slashes, backslashes, "#" and hyphens go; everything else stays.
    static std::u16string normalizePhoneNumberFromString(std::u16string number);

    // Blocks until every sequence worker has ended: the busy flag alone does not tell,
    // since it is clear during the pauses of a code played twice.
    void waitForSequences();
    // Which character of a sequence sounds now, on the sound's clock, for the screens to show.
    // False between tones and when no sequence plays.
    bool soundingStep(SequenceProgress::Sounding& sounding) const;
    // True while a sequence worker runs (the busy flag is clear during a code's pauses).
    bool isSequencePlaying() const;

    // For leaving the program: every sequence ends at its current step, what sounds fades out,
    // and this returns once the workers have ended. No sequence plays afterwards.
    void shutdown();
    // The sound went nowhere (its device went away): as shutdown(), but the next call plays.
    void interrupt();

private:
    // A dial string is shared, not copied: a worker looks at it afresh at every step, and a
    // string of a million keys must not be copied a million times.
    using SharedKeys = std::shared_ptr<const std::u16string>;

    struct Workers {
        std::mutex lock;
        std::condition_variable ended;
        int running = 0;
    };

    SonaroAppDelegate();

    std::unique_ptr<AVBufferPlayer> makeTone(int32_t freq1, int32_t freq2, bool dual, float level = 1.0f) const;
    void playLeadIn(double level, int64_t until);
    // Frames on the output's clock; kNow (-1) for as soon as possible, kEndless (-1) until stopped.
    // Returns the frame the tone starts on, or kNow when that is not known.
    int64_t startTone(std::unique_ptr<AVBufferPlayer> tone, int64_t at, int64_t frames);
    void stopTone(int64_t at);
    void startLiveTone(std::unique_ptr<AVBufferPlayer> tone);
    void keyLiveTone(uint64_t press, Transmitter& radio, std::unique_ptr<AVBufferPlayer> tone);
    void playLiveToneLocked(std::unique_ptr<AVBufferPlayer> tone, int64_t at);
    void stopLiveTone(int64_t at = AudioPlayer::kNow);
    template <typename Sound>
    void playSteps(SequenceTimeline& timeline, const TransmitHold& hold, SharedKeys (SonaroAppDelegate::*keys)() const,
                   const std::function<float()>& step, Sound sound);
    void playZveiPass(SequenceTimeline& timeline, const TransmitHold& hold, const SelcallStandard& standard);
    // Leaving, or the watchdog cut the transmission: the sequence ends at its step.
    bool mustEnd(const TransmitHold& hold) const;
    // Keys the radio for a sequence and places its start after the transmitter's delay. False when
    // the radio could not be keyed; the busy flag is then clear.
    bool beginTransmission(TransmitHold& hold, SequenceTimeline& timeline);
    // ZVEI-1 keeps the stored step; another standard's tones last as long as it says.
    float zveiStepIn(const SelcallStandard& standard) const;
    void detachWorker(std::function<void(SonaroAppDelegate&)> body);
    std::u16string lastZveiString() const;
    void setLastZveiString(std::u16string text);
    // The strings are shared with the workers: copies in and out under their own lock.
    std::u16string readString(const std::u16string& field) const;
    void writeString(std::u16string& field, std::u16string value);
    SharedKeys readKeys(const SharedKeys& field) const;
    void writeKeys(SharedKeys& field, std::u16string value);
    SharedKeys dtmfKeysNow() const { return readKeys(dtmfToneKeys_); }
    SharedKeys zveiKeysNow() const { return readKeys(zveiToneKeys_); }

    QWidget* window_ = nullptr;
    QTabWidget* tabBarController_ = nullptr;
    std::atomic<UserDefaults*> defaults_{nullptr};
    std::atomic<bool> isTonePlaying_{false};
    std::atomic<int32_t> samplerate_{0};
    std::atomic<float> gainVal_{0.0f};
    std::atomic<float> dtmfTonePauseInterval_{0.0f};
    std::atomic<float> zveiTonePauseInterval_{0.0f};
    std::atomic<float> zveiRepeatPauseInterval_{0.0f};

    mutable std::mutex stringsLock_;
    SharedKeys dtmfToneKeys_ = std::make_shared<const std::u16string>();
    SharedKeys zveiToneKeys_ = std::make_shared<const std::u16string>();
    std::u16string lastZveiString_;
    SelcallStandard selcallStandard_;

    std::mutex engineLock_;
    std::unique_ptr<AVBufferPlayer> player;
    std::atomic<bool> quitting_{false};
    std::atomic<int> interrupting_{0};
    mutable std::mutex transmitterLock_;
    std::shared_ptr<Transmitter> transmitter_;
    std::mutex liveLock_; // orders a press, its keying and its release
    std::mutex callLock_; // a busy check and the start it allows, as one
    std::atomic<uint64_t> livePress_{0};
    std::atomic<bool> liveHold_{false};
    std::atomic<int64_t> liveToneStart_{0};
    SequenceProgress progress_;

    std::shared_ptr<Workers> workers_ = std::make_shared<Workers>();
};
