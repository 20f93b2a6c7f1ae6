#include "SdlAudioDevice.h"

#include "Log.h"
#include "Mixer.h"

#include <dlfcn.h>

#include <chrono>
#include <cstring>

namespace {

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

// ALSA prints its own diagnostics to standard error while SDL probes for a card. The reason
// SDL reports is the one line worth showing, so ALSA's are dropped, if SDL loaded it at all.
void quietenAlsa()
{
    const char* driver = SDL_GetCurrentAudioDriver();
    if (!driver || std::strcmp(driver, "alsa") != 0)
        return;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&ignoreAlsaMessage);
    dlclose(alsa);
}

} // namespace

SdlAudioDevice::SdlAudioDevice(Mixer& mixer)
    : mixer_(mixer)
{
}

SdlAudioDevice::~SdlAudioDevice()
{
    {
        std::lock_guard guard(lock_);
        quitting_ = true;
    }
    wake_.notify_all();
    if (pauser_.joinable())
        pauser_.join();
    if (device_) {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool SdlAudioDevice::open(std::string& reason)
{
    std::lock_guard guard(lock_);
    if (!tried_) {
        tried_ = true;
        // SDL would turn SIGINT and SIGTERM into events nobody reads: the program could not be stopped.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure_ = SDL_GetError();
        } else {
            quietenAlsa();
            SDL_AudioSpec wanted{};
            wanted.freq = Mixer::kSampleRate;
            wanted.format = AUDIO_S16SYS;
            wanted.channels = 1;
            wanted.samples = Mixer::kPeriodFrames;
            wanted.callback = &SdlAudioDevice::fill;
            wanted.userdata = this;
            // No allowed changes: SDL converts for the hardware, the mixer stays simple.
            device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
            if (!device_) {
                failure_ = SDL_GetError();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
        if (device_)
            pauser_ = std::thread(&SdlAudioDevice::pauseWhenSilent, this);
        else
            Log::line("Cannot open the sound device: %s", failure_.empty() ? "unknown error" : failure_.c_str());
    }
    reason = failure_;
    return device_ != 0;
}

void SdlAudioDevice::soundStarted()
{
    std::lock_guard guard(lock_);
    if (device_ && paused_) {
        SDL_PauseAudioDevice(device_, 0);
        paused_ = false;
    }
}

void SdlAudioDevice::soundStopped()
{
    {
        std::lock_guard guard(lock_);
        stopPending_ = true;
    }
    wake_.notify_all();
}

void SdlAudioDevice::fill(void* self, Uint8* stream, int length)
{
    static_cast<SdlAudioDevice*>(self)->mixer_.render(reinterpret_cast<int16_t*>(stream),
                                                      length / static_cast<int>(sizeof(int16_t)));
}

// Idle callbacks cost battery on phones, so the device rests once the last fade is over.
void SdlAudioDevice::pauseWhenSilent()
{
    using namespace std::chrono_literals;
    std::unique_lock guard(lock_);
    while (!quitting_) {
        wake_.wait(guard, [this] { return stopPending_ || quitting_; });
        if (quitting_)
            break;
        stopPending_ = false;
        // A fade plus two periods: the stopped voice has certainly finished by then.
        wake_.wait_for(guard, 20ms, [this] { return quitting_; });
        if (!quitting_ && !paused_ && !mixer_.isActive()) {
            SDL_PauseAudioDevice(device_, 1);
            paused_ = true;
        }
    }
}
