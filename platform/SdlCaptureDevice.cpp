#include "SdlCaptureDevice.h"

#include "SdlAudioSetup.h"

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
    SdlAudioSetup::offerMonitors();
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
