#pragma once

#include "AudioSink.h"
#include "SdlAudioSetup.h"

#include <SDL.h>

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class SoundFeed;

// The sound device. SDL's audio thread pulls the feed (our mixer), and the frames it pulls are the sound's
// clock. Once nothing has sounded for a while the device is closed, so that no thread wakes at
// rest; the next sound opens it again. While it is closed the clock runs on the system clock.
//
// While it is open, the thread that feeds it raises itself on its first period, and a watcher
// notices when the device went away (unplugged, its server gone) or stopped taking sound: it
// closes the device and says so, and the next sound opens the chosen device again, or the
// default while that one is missing.
class SdlAudioDevice final : public AudioSink {
public:
    static constexpr std::chrono::milliseconds kRestAfter{2000};
    // A device opened steadier than the program asks for (for a call, in the window) rests this
    // soon after the call, so that the next key opens it quick again.
    static constexpr std::chrono::milliseconds kRestAfterCall{400};
    // The frames SDL asks for at a time; the sound server's buffer follows it. 256 frames left
    // gaps in tones on a busy machine through PulseAudio and PipeWire; 512 (11.6 ms), fed from a
    // real-time thread that no lock holder keeps waiting, left none.
    // SONARO_AUDIO_FRAMES overrides it.
    static constexpr int kDeviceFrames = 512;
    // PipeWire's graph runs at the quantum its streams ask for, and a stream fed late misses a
    // whole quantum: at 512 frames 2 calls in 60 lost one beside four CPU hogs, at 1024 none.
    static constexpr int kPipewireFrames = 1024;
    // With steady buffering (SdlAudioSetup::Buffering), periods twice as long: the host of a
    // virtual machine took its CPUs away for up to 40 ms and a call fell silent for a period.
    static constexpr int kSteadyFrames = 1024;
    static constexpr int kSteadyPipewireFrames = 2048;
    // A device whose frames stand still this long while it is open has stopped taking sound. An
    // idle null sink or a Bluetooth headset may take its sound in bursts of a second or two.
    static constexpr std::chrono::milliseconds kStallLimit{3000};
    // Silence at the start of each opening of the device, before anything may sound. Beside four
    // CPU hogs PulseAudio cut up to 2.3 ms off the first tone of a new stream without it.
    static constexpr int64_t kStreamLead = SoundClock::kFramesPerSecond * 20 / 1000;
    // With steady buffering, the server's whole buffer fills before anything sounds: through
    // pipewire-pulse a new stream still ran dry 45 ms into its first tone under the sanitizers.
    static constexpr int64_t kSteadyStreamLead = SoundClock::kFramesPerSecond * 200 / 1000;
    using LostHandler = std::function<void(const std::string& line)>;

    explicit SdlAudioDevice(SoundFeed& mixer, std::chrono::milliseconds restAfter = kRestAfter);
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool open(std::string& reason) override;
    void soundStarted() override;
    void soundStopped() override;

    int64_t frame() override;
    int64_t framesUnheard() override { return unheard_.load(std::memory_order_relaxed); }
    void waitForFrame(int64_t target, const std::atomic<bool>* cancelled) override;
    void keepRunning() override;
    void letRest() override;

    // True while SDL's audio thread runs.
    bool isAwake() const;
    // How the open device is buffered (quick for keys, steady for calls).
    SdlAudioSetup::Buffering buffering() const;
    // How often the device was due to rest but stayed open for a sound or a sequence.
    uint64_t timesKeptAwake() const { return keptAwake_.load(); }

    // The device to play through, by the name outputDevices() gives; empty for the system's default.
    // A device that is not there leaves the default playing, with one log line. Takes effect at
    // once, even mid-sound: the clock carries on.
    void setDeviceName(const std::string& name);
    std::string deviceName() const;

    // Called with the line when the open device went away or stopped taking sound (on the
    // watcher's thread, the lock released): what was playing is cut off, the clock carries on.
    // Called with an empty line once a device opened again after that (under the lock: it must
    // not call back into the device).
    void setOnLost(LostHandler onLost);

    // The output devices there are, by name. Empty with the reason when sound is not available,
    // or when there is none.
    static std::vector<std::string> outputDevices(std::string& error);
    // Frees what SDL kept for the calling thread (its error text), for a thread SDL does not know
    // that opened the device: it would be lost when the thread ends.
    static void forgetThread();

private:
    using Clock = std::chrono::steady_clock;

    static void fill(void* self, Uint8* stream, int length);
    pid_t raiseFeeder();
    static int64_t framesSince(Clock::time_point then);
    int64_t frameLocked() const;
    bool startLocked();
    void chooseLocked();
    void wakeLocked();
    void restLocked();
    // A call opening a device that is open quick: it is opened again steady once what sounded
    // has been heard. Left quick while anything still sounds.
    void steadyForCall(std::unique_lock<std::mutex>& guard);
    std::chrono::milliseconds restAfterLocked() const;
    void watch();
    // While open: raises a new feeding thread and tells a lost device. False once it was lost.
    bool checkLocked(std::unique_lock<std::mutex>& guard);
    std::string lostReasonLocked();

    SoundFeed& mixer_;
    const std::chrono::milliseconds restAfter_;
    mutable std::mutex lock_;
    std::condition_variable changed_;
    SDL_AudioDeviceID device_ = 0; // open and playing; 0 while resting
    bool tried_ = false;
    bool available_ = false;
    bool wakeFailed_ = false;
    std::string failure_;
    std::string deviceName_; // as asked for
    std::string openName_;   // as opened: empty for the default
    std::optional<std::string> told_; // the choice last told in the log
    int holds_ = 0; // calls running
    SdlAudioSetup::Buffering openBuffering_ = SdlAudioSetup::Buffering::Quick;
    Clock::time_point lastBusy_;
    int64_t restFrame_ = 0;
    Clock::time_point restSince_;
    bool quitting_ = false;
    std::atomic<uint64_t> keptAwake_{0};
    std::atomic<int64_t> unheard_{0};
    std::atomic<pid_t> feeder_{0}; // the thread SDL calls fill() on, once it raised itself
    std::atomic<int> feederGot_{0}; // its AudioThreadPriority::Got
    std::atomic<int> feederError_{0};
    pid_t toldFeeder_ = 0;
    int64_t lastClock_ = 0;
    Clock::time_point clockMoved_;
    LostHandler onLost_;
    bool wasLost_ = false;
    std::thread watcher_;
};
