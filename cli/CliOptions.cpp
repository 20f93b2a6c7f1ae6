#include "CliOptions.h"

#include "ArgumentText.h"
#include "DtmfTable.h"
#include "Log.h"
#include "OptionTable.h"
#include "SelcallStandards.h"

#include <QString>

#include <algorithm>

using ArgumentText::fromUtf8;
using ArgumentText::parseInteger;

namespace {

constexpr size_t kCodeDigits = 5;

// Each character once, in the order met, written so that a terminal shows it as it is.
std::string named(const std::u16string& characters)
{
    std::u16string seen;
    std::string list;
    for (const char16_t c : characters) {
        if (seen.find(c) != std::u16string::npos)
            continue;
        if (!seen.empty())
            list += ", ";
        seen += c;
        list += '\'';
        list += Log::escaped(QString(QChar(c)).toStdString());
        list += '\'';
    }
    return list;
}

bool checkDialString(OptionParse& p, const std::u16string& keys)
{
    p.error = CliOptions::dialStringProblem(keys);
    return p.error.empty();
}

bool checkCode(OptionParse& p, const std::string& command, const std::u16string& code)
{
    p.error = CliOptions::codeProblem(command, code);
    return p.error.empty();
}

} // namespace

// A dial string is checked here rather than in the engine, whose silent steps the screens and
// contacts rely on: a shell user who types a key with no tone has made a mistake.
std::string CliOptions::dialStringProblem(const std::u16string& keys)
{
    std::u16string wrong;
    for (const char16_t c : keys) {
        if (c != u',' && !DtmfTable::find(c))
            wrong += c;
    }
    if (wrong.empty())
        return {};
    return "dtmf has no tone for " + named(wrong) + "; the keys are 0-9, * and #, and ',' pauses for one step";
}

// A five-tone call is five digits: a receiver listens for that many tones.
std::string CliOptions::codeProblem(const std::string& command, const std::u16string& code)
{
    std::u16string wrong;
    for (const char16_t c : code) {
        if (c < u'0' || c > u'9')
            wrong += c;
    }
    if (code.empty())
        return command + " needs a code of five digits";
    if (!wrong.empty())
        return "a five-tone code is digits only, not " + named(wrong);
    if (code.size() != kCodeDigits)
        return "a five-tone code has five digits, not " + std::to_string(code.size());
    return {};
}

std::string CliOptions::usage()
{
    std::string text = "Usage: sonaro-cli [options] dtmf KEYS\n"
                       "       sonaro-cli [options] zvei CODE [--twice]\n"
                       "       sonaro-cli [options] selcall --standard STANDARD CODE [--twice]\n"
                       "       sonaro-cli [options] call NAME\n"
                       "       sonaro-cli codes\n"
                       "       sonaro-cli [options] tone FREQUENCY [--seconds S]\n"
                       "       sonaro-cli [--standard ID]... [--json] [--mqtt HOST[:PORT]/TOPIC]\n"
                       "                  listen [FILE.wav | - | --device NAME]\n"
                       "       sonaro-cli [listen] --list-devices\n"
                       "\n"
                       "Plays a DTMF dial string key by key, a ZVEI-1 five-tone code once or twice,\n"
                       "a five-tone code in another selective-call standard, a saved code, or a single\n"
                       "call tone such as 1750 Hz, through the sound device. codes lists the saved\n"
                       "codes, one a line: name, kind and code, separated by tabs.\n"
                       "listen hears DTMF keys, the call tones and ZVEI-1 codes, and each standard given,\n"
                       "in a WAV file, a WAV stream on standard input (-) or a sound input (the default\n"
                       "one without a file), and prints a line for each as it ends.\n"
                       "DTMF keys are 0-9, * and #; a ',' is a pause of one step. Codes are five digits.\n"
                       "Standards: "
        + SelcallStandards::idList()
        + ". ZVEI-1 tones keep the stored\n"
          "ZVEI step; the others last as their standard says unless --zvei-step is given.\n"
          "The stored settings apply; these options override them for this run only:\n";
    constexpr size_t kHelpColumn = 20;
    for (const Option& option : OptionTable::all()) {
        std::string left = std::string("  ") + (option.shortName ? std::string(option.shortName) + ", " : "") + option.name;
        if (option.value)
            left += std::string(" ") + option.value;
        // A name too long for the column gets a line of its own, so the help stays in line.
        if (left.size() >= kHelpColumn)
            left += "\n" + std::string(kHelpColumn, ' ');
        else
            left.resize(kHelpColumn, ' ');
        const std::string help = option.help;
        size_t start = 0;
        for (bool first = true; start <= help.size(); first = false) {
            const size_t end = std::min(help.find('\n', start), help.size());
            text += (first ? left : std::string(kHelpColumn, ' ')) + help.substr(start, end - start) + "\n";
            start = end + 1;
        }
    }
    text += "\nExit status: 0 when all was played or heard to the end of the input, 1 when it\n"
            "could not be, 2 for a usage error, 130 or 143 when Ctrl-C or SIGTERM ended the run.\n";
    return text;
}

std::vector<std::string> CliOptions::optionNames()
{
    std::vector<std::string> names;
    for (const Option& option : OptionTable::all())
        names.emplace_back(option.name);
    return names;
}

namespace {

// The options, wherever they stand; the other words are kept in order for the command.
bool readOptions(OptionParse& p, const std::vector<std::string>& arguments, std::vector<std::string>& words)
{
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool isOption = argument.size() > 1 && argument[0] == '-';
        if (!isOption) {
            words.push_back(argument);
            continue;
        }
        const size_t equals = argument.rfind("--", 0) == 0 ? argument.find('=') : std::string::npos;
        const std::string name = argument.substr(0, equals);
        const Option* option = OptionTable::find(name);
        if (!option) {
            p.error = "unknown option '" + Log::escaped(name) + "'";
            return false;
        }
        std::string value;
        if (option->value && equals != std::string::npos) {
            value = argument.substr(equals + 1);
        } else if (option->value && i + 1 < arguments.size()) {
            value = arguments[++i];
        } else if (option->value || equals != std::string::npos) {
            p.error = name + (option->value ? " needs a value" : " takes no value");
            return false;
        }
        if (!option->apply(p, value))
            return false;
    }
    return true;
}

// What listen hears: a file, standard output's "-", or a device, the default one without either.
bool readListen(OptionParse& p, const std::vector<std::string>& words)
{
    p.options.command = CliOptions::Command::Listen;
    if (words.size() > 2)
        p.error = "listen hears one input, not '" + Log::escaped(words[1]) + "' and '" + Log::escaped(words[2]) + "'";
    else if (words.size() == 2 && p.options.device)
        p.error = "listen hears a file or a device, not both";
    else if (words.size() == 2)
        p.options.inputPath = words[1];
    return p.error.empty();
}

// The command and what it plays.
bool readCommand(OptionParse& p, const std::vector<std::string>& words)
{
    using Command = CliOptions::Command;
    CliOptions& options = p.options;
    const auto fail = [&p](const std::string& why) {
        p.error = why;
        return false;
    };
    if (words.empty())
        return fail("say what to play: dtmf KEYS, zvei CODE, selcall CODE, call NAME or tone FREQUENCY; or listen");
    const std::string& command = words[0];
    if (command == "listen")
        return readListen(p, words);
    if (command != "dtmf" && command != "zvei" && command != "selcall" && command != "call" && command != "tone"
        && command != "codes")
        return fail("unknown command '" + Log::escaped(command)
                    + "'; the commands are dtmf, zvei, selcall, call, tone, codes and listen");
    if (command == "codes") {
        options.command = Command::Codes;
        return words.size() == 1 || fail("codes takes no argument, not '" + Log::escaped(words[1]) + "'");
    }
    if (words.size() != 2)
        return fail(words.size() < 2 ? command + " needs what to play"
                                     : "too many arguments after " + command + " " + Log::escaped(words[1]));
    const std::string& what = words[1];
    if (command == "dtmf") {
        options.command = Command::Dtmf;
        options.keys = fromUtf8(what);
        return checkDialString(p, options.keys);
    }
    if (command == "zvei" || command == "selcall") {
        options.command = command == "zvei" ? Command::Zvei : Command::Selcall;
        if (command == "selcall" && options.standards.empty())
            return fail("selcall needs --standard, one of " + SelcallStandards::idList());
        if (command == "selcall" && p.standardsGiven > 1)
            return fail("selcall plays in one standard: give --standard once");
        options.keys = fromUtf8(what);
        return checkCode(p, command, options.keys);
    }
    if (command == "call") {
        options.command = Command::Call;
        options.codeName = what;
        return true;
    }
    options.command = Command::Tone;
    const std::optional<int> frequency = parseInteger(what, 1, 20000);
    if (!frequency)
        return fail("tone needs a whole number of Hz from 1 to 20000, not '" + Log::escaped(what) + "'");
    options.frequency = *frequency;
    return true;
}

// The options of the commands that play, which listen has no use for; the first one given.
std::string playingOption(const CliOptions& options)
{
    for (size_t i = 0; i < options.settings.size(); ++i) {
        if (options.settings[i])
            return StoredSettings::at(static_cast<StoredSettings::Index>(i)).option;
    }
    if (!options.outputPath.empty())
        return "--output";
    if (options.verify)
        return "--verify";
    if (options.ptt)
        return "--ptt";
    return options.txDelay ? "--tx-delay" : "";
}

// Options that belong to another command.
bool checkOptionsFit(OptionParse& p)
{
    using Command = CliOptions::Command;
    const CliOptions& options = p.options;
    const bool selcall = options.command == Command::Zvei || options.command == Command::Selcall;
    const bool listen = options.command == Command::Listen;
    if (options.twice && !selcall)
        p.error = "--twice goes with zvei and selcall only";
    else if (!options.standards.empty() && options.command != Command::Selcall && !listen)
        p.error = "--standard goes with selcall and listen only";
    else if (p.sawSeconds && options.command != Command::Tone)
        p.error = "--seconds goes with tone only";
    else if ((options.json || options.mqtt) && !listen)
        p.error = std::string(options.json ? "--json" : "--mqtt") + " goes with listen only";
    else if (options.verify && options.command == Command::Codes)
        p.error = "--verify goes with the commands that play";
    else if (listen && !playingOption(options).empty())
        p.error = playingOption(options) + " goes with the commands that play, not with listen";
    return p.error.empty();
}

} // namespace

std::optional<CliOptions> CliOptions::parse(const std::vector<std::string>& arguments, std::string& error)
{
    OptionParse p;
    std::vector<std::string> words;
    if (!readOptions(p, arguments, words)) {
        error = p.error;
        return std::nullopt;
    }
    if (p.help || p.version || p.listDevices) {
        const bool inputs = !words.empty() && words[0] == "listen";
        p.options.command = p.help ? Command::Help
            : p.version            ? Command::Version
            : inputs               ? Command::ListInputs
                                   : Command::ListDevices;
        return p.options;
    }
    if (!readCommand(p, words) || !checkOptionsFit(p)) {
        error = p.error;
        return std::nullopt;
    }
    return p.options;
}
