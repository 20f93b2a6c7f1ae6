#pragma once

#include <string>

// The sound devices by the names SDL gives them: listed for a person, and checked before use, so
// that a mistyped name is told with the names there are.
namespace DeviceNames {

// One a line on standard output; the exit status.
int listOutputs();
int listInputs();
// False, with a line naming the devices there are, when no device has this name.
bool knownOutput(const std::string& name);
bool knownInput(const std::string& name);

} // namespace DeviceNames
