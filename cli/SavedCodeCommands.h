#pragma once

#include "CliOptions.h"
#include "SavedCode.h"

#include <string>
#include <vector>

// The saved codes from the shell: listed, and a code turned into the command that plays it,
// checked as that command checks what it is given.
namespace SavedCodeCommands {

// Prints one line per code: name, kind and code, separated by tabs. The exit status.
int list();
// Fills options from the saved code options.codeName names; false, having said why, if none
// can be played.
bool take(CliOptions& options);
// The saved names nearest to a mistyped one, at most `count`, the nearest first.
std::vector<QString> closestNames(const std::vector<SavedCode>& codes, const QString& wanted, size_t count);

} // namespace SavedCodeCommands
