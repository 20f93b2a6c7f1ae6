#include "AudioOutput.h"

#include "Mixer.h"
#include "MixerAudioOutput.h"
#include "SdlAudioDevice.h"
#include "SleeperClock.h"

#include <atomic>

namespace {

struct DeviceOutput {
    Mixer mixer;
    SdlAudioDevice device{mixer};
    MixerAudioOutput output{mixer, device};
};

std::atomic<AudioOutput*> substitute{nullptr};

DeviceOutput& deviceOutput()
{
    // Never destroyed: a sequence may still play while the process exits.
    static auto* device = new DeviceOutput;
    return *device;
}

} // namespace

AudioOutput& AudioOutput::shared()
{
    if (AudioOutput* output = substitute.load())
        return *output;
    return deviceOutput().output;
}

void AudioOutput::setDeviceName(const std::string& name)
{
    deviceOutput().device.setDeviceName(name);
}

bool AudioOutput::openDevice(std::string& reason)
{
    const bool opened = deviceOutput().device.open(reason);
    // Called on a thread of its own, which SDL does not know: what it kept for the thread goes now.
    SdlAudioDevice::forgetThread();
    return opened;
}

void AudioOutput::setOnDeviceLost(std::function<void(const std::string& line)> onLost)
{
    deviceOutput().device.setOnLost(std::move(onLost));
}

SoundClock& AudioOutput::clock()
{
    static SleeperClock threadsClock;
    return threadsClock;
}

void AudioOutput::setShared(AudioOutput* output)
{
    substitute.store(output);
}
