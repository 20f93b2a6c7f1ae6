#pragma once

#include "CliOptions.h"

#include <optional>
#include <span>
#include <string>

// The state of one parse, which the option table's entries fill in.
struct OptionParse {
    CliOptions options;
    std::string error;
    bool help = false;
    bool version = false;
    bool listDevices = false;
    bool sawSeconds = false;
    int standardsGiven = 0;

    // Seconds within the bounds.
    std::optional<double> seconds(const char* name, const std::string& text, double low, double high);
};

// One option of the command line, as the help shows it and as the parse applies it.
struct Option {
    const char* name;
    const char* shortName; // or nullptr
    const char* value;     // what follows it in the help; nullptr for a switch
    const char* help;      // may run over lines, each indented as the first
    bool (*apply)(OptionParse& parse, const std::string& value);
};

namespace OptionTable {

std::span<const Option> all();
// By its long or short name; nullptr for none.
const Option* find(const std::string& name);

} // namespace OptionTable
