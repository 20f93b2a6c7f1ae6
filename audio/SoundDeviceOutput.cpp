#include "SoundDeviceOutput.h"

SoundDeviceOutput::SoundDeviceOutput() = default;

bool SoundDeviceOutput::open(std::string& reason)
{
    const bool opened = device_.open(reason);
    // Called on a thread of its own, which SDL does not know: what it kept for the thread goes now.
    SdlAudioDevice::forgetThread();
    return opened;
}
