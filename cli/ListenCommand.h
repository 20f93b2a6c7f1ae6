#pragma once

#include "CliOptions.h"

#include <atomic>

class SettingsStore;

// listen: what the receiver hears in a WAV file, a WAV stream on standard input or a sound input,
// a line for each event as it ends, until the end of the input or until stop is set.
namespace ListenCommand {

// The exit status: 0 at the end of the input, 1 when it could not be read to its end.
int run(const CliOptions& options, const SettingsStore& store, const std::atomic<bool>& stop);

} // namespace ListenCommand
