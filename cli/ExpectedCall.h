#pragma once

#include "CallCheck.h"
#include "CliOptions.h"

#include <cstdio>

class HearBack;
class SettingsStore;

// --verify: what the command line's call should be heard as, and the verdict said.
namespace ExpectedCall {

// The call as it goes out: a five-tone code at the step the engine sends it with.
CallCheck of(const CliOptions& options, const SettingsStore& store);
// Judges what was heard and says it in one line on the stream given: 0 when heard as sent.
int report(HearBack& hearing, std::FILE* to);

} // namespace ExpectedCall
