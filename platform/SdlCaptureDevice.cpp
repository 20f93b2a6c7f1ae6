#include "SdlCaptureDevice.h"

#include "SdlAudioSetup.h"

#include <algorithm>

namespace {

// Seconds of sound the listener may fall behind by before any is lost.
constexpr size_t kRingSeconds = 4;

int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

SdlCaptureDevice::SdlCaptureDevice()
    : ring_(kRingSeconds * kRate)
{
}

SdlCaptureDevice::~SdlCaptureDevice()
{
    std::lock_guard guard(SdlAudioSetup::sdlLock());
    if (device_)
        SDL_CloseAudioDevice(device_);
    if (initialised_)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlCaptureDevice::open(const std::string& name, std::string& error)
{
    SdlAudioSetup::nameTheStream();
    {
        std::lock_guard guard(SdlAudioSetup::sdlLock());
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        initialised_ = true;
        SdlAudioSetup::quietenAlsa();
    }
    device_ = SdlAudioSetup::openCapture(name, kRate, this, &SdlCaptureDevice::heard);
    if (!device_) {
        error = SdlAudioSetup::explained(SDL_GetError());
        return false;
    }
    lastHeardMs_.store(nowMs());
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlCaptureDevice::heard(void* self, Uint8* stream, int length)
{
    auto* device = static_cast<SdlCaptureDevice*>(self);
    device->ring_.put(reinterpret_cast<const float*>(stream), static_cast<size_t>(length) / sizeof(float));
    device->lastHeardMs_.store(nowMs(), std::memory_order_relaxed);
}

size_t SdlCaptureDevice::take(float* out, size_t most)
{
    return ring_.take(out, most);
}

bool SdlCaptureDevice::lost()
{
    if (!device_)
        return true;
    return SDL_GetAudioDeviceStatus(device_) == SDL_AUDIO_STOPPED
        || nowMs() - lastHeardMs_.load(std::memory_order_relaxed) > kStallLimit.count();
}

std::vector<std::string> SdlCaptureDevice::inputDevices(std::string& error)
{
    return SdlAudioSetup::deviceNames(true, error);
}

namespace {

// The default output's name, as SDL lists the outputs; empty where the driver does not say.
std::string defaultOutput(std::string& error)
{
    SdlAudioSetup::nameTheStream();
    std::lock_guard guard(SdlAudioSetup::sdlLock());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return {};
    }
    char* name = nullptr;
    SDL_AudioSpec spec{};
    std::string found;
    if (SDL_GetDefaultAudioInfo(&name, &spec, 0) == 0 && name)
        found = name;
    else
        error = "the sound system does not say which output is the default";
    SDL_free(name);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return found;
}

} // namespace

std::string SdlCaptureDevice::monitorOf(const std::string& output, std::string& error)
{
    const std::string name = output.empty() ? defaultOutput(error) : output;
    if (name.empty())
        return {};
    std::string unlisted;
    const std::vector<std::string> inputs = inputDevices(unlisted);
    // PulseAudio names it in the user's language ("Monitor of …", "Monitor von …"), after the output.
    const auto monitor = std::find_if(inputs.begin(), inputs.end(), [&name](const std::string& input) {
        return input.rfind("Monitor", 0) == 0 && input.size() > name.size() && input.compare(input.size() - name.size(), name.size(), name) == 0;
    });
    if (monitor != inputs.end())
        return *monitor;
    error = "the sound system offers no monitor of '" + name + "' to listen to (PulseAudio and PipeWire's pulse server do; ALSA alone does not)";
    return {};
}
