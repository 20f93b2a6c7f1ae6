/*
 * Lists the SDL sound outputs or inputs for a person and checks a typed device name against them.
 * Each public function hands one of two device listers to a shared helper, so outputs and inputs
 * print the same way and fail with the same wording.
 */
#include "DeviceNames.h"

#include "Log.h"
#include "SdlAudioDevice.h"
#include "SdlCaptureDevice.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Lister = std::vector<std::string> (*)(std::string& error);

// Joins names as 'a', 'b'; an empty vector gives the word none, so the error line still reads as a
// sentence.
std::string quotedList(const std::vector<std::string>& names)
{
    std::string list;
    for (const std::string& name : names)
        list += (list.empty() ? "'" : ", '") + name + "'";
    return list.empty() ? "none" : list;
}

int list(Lister lister, const char* what)
{
    std::string error;
    const std::vector<std::string> names = lister(error);
    if (!error.empty()) {
        Log::line("cannot list the %s: %s", what, error.c_str());
        return 1;
    }
    for (const std::string& name : names)
        std::printf("%s\n", name.c_str());
    return 0;
}

bool known(Lister lister, const std::string& name, const char* what, const char* others)
{
    std::string error;
    const std::vector<std::string> names = lister(error);
    // Only an exact, case-sensitive match of the whole name counts; on a miss the log line names
    // every device the lister returned.
    if (std::find(names.begin(), names.end(), name) != names.end())
        return true;
    Log::line("no %s is named '%s'; the %s are: %s", what, name.c_str(), others, quotedList(names).c_str());
    return false;
}

} // namespace

int DeviceNames::listOutputs()
{
    return list(&SdlAudioDevice::outputDevices, "sound devices");
}

int DeviceNames::listInputs()
{
    return list(&SdlCaptureDevice::inputDevices, "sound inputs");
}

bool DeviceNames::knownOutput(const std::string& name)
{
    return known(&SdlAudioDevice::outputDevices, name, "sound device", "devices");
}

bool DeviceNames::knownInput(const std::string& name)
{
    return known(&SdlCaptureDevice::inputDevices, name, "sound input", "inputs");
}
