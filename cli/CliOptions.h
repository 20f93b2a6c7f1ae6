#pragma once

#include "MqttPublisher.h"
#include "PttConfig.h"
#include "StoredSettings.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

// What the command line asked for, checked. Overrides apply to this run only.
struct CliOptions {
    enum class Command { Dtmf, Zvei, Selcall, Call, Tone, Codes, Listen, ListDevices, ListInputs, Help, Version };

    Command command = Command::Help;
    std::u16string keys;  // dtmf keys or zvei code
    bool twice = false;   // zvei, selcall
    bool quiet = false;   // no DEBUG lines
    bool verify = false;  // the commands that play: hear the call back and judge it
    // Ids of known standards: the one a selcall plays in, or those listen adds to ZVEI-1.
    std::vector<std::string> standards;
    bool json = false;      // listen: an event a line as JSON
    std::string inputPath;  // listen: a WAV file, "-" for standard input, empty for a device
    std::optional<MqttPublisher::Address> mqtt; // listen: where each event is published too
    std::string codeName; // call: a saved code's name
    int frequency = 0;    // tone, Hz
    double seconds = 1.0; // tone
    std::string outputPath; // "-" is standard output
    std::optional<std::string> device; // a sound device's name: an output, or an input for listen
    std::optional<PttConfig> ptt;
    std::optional<float> txDelay;
    // The stored sound settings this run overrides, by StoredSettings::Index.
    std::array<std::optional<float>, StoredSettings::kCount> settings;

    // On a usage error returns nullopt and sets error to one line that says what is wrong.
    static std::optional<CliOptions> parse(const std::vector<std::string>& arguments, std::string& error);
    static std::string usage();
    // What is wrong with keys for dtmf, or with a five-tone code for command; empty when nothing is.
    static std::string dialStringProblem(const std::u16string& keys);
    static std::string codeProblem(const std::string& command, const std::u16string& code);
    // Every option's long name, for the help's readers: completion and the manual.
    static std::vector<std::string> optionNames();
};
