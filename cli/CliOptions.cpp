#include "CliOptions.h"

#include "ArgumentText.h"
#include "DtmfTable.h"
#include "Log.h"
#include "SelcallStandards.h"

#include <QString>

#include <algorithm>

using ArgumentText::fromUtf8;
using ArgumentText::parseInteger;
using ArgumentText::parseReal;
using ArgumentText::trimmed;

namespace {

constexpr double kMaxSeconds = 3600;
constexpr size_t kCodeDigits = 5;

// The state of one parse, which the option table's entries fill in.
struct Parse {
    CliOptions options;
    std::string error;
    bool help = false;
    bool version = false;
    bool listDevices = false;
    bool sawSeconds = false;

    // Seconds within the bounds.
    std::optional<double> seconds(const char* name, const std::string& text, double low, double high)
    {
        const std::optional<double> value = parseReal(text, low, high);
        if (!value)
            error = std::string(name) + " needs seconds from " + trimmed(low) + " to " + trimmed(high) + ", not '"
                + Log::escaped(text) + "'";
        return value;
    }
};

// A stored setting for this run, within the bounds the command line allows.
template <StoredSettings::Index index>
bool overrideSetting(Parse& p, const std::string& text)
{
    const StoredSetting& setting = StoredSettings::at(index);
    std::optional<double> value;
    if (!setting.whole) {
        value = parseReal(text, setting.optionMinimum, setting.optionMaximum);
    } else if (const std::optional<int> whole = parseInteger(text, static_cast<int>(setting.optionMinimum),
                                                            static_cast<int>(setting.optionMaximum))) {
        value = *whole;
    }
    if (!value)
        p.error = std::string(setting.option) + " needs " + setting.optionValue + " from " + trimmed(setting.optionMinimum)
            + " to " + trimmed(setting.optionMaximum) + ", not '" + Log::escaped(text) + "'";
    else
        p.options.settings[index] = static_cast<float>(*value);
    return value.has_value();
}

struct Option {
    const char* name;
    const char* shortName; // or nullptr
    const char* value;     // what follows it in the help; nullptr for a switch
    const char* help;      // may run over lines, each indented as the first
    bool (*apply)(Parse& parse, const std::string& value);
};

const Option kOptions[] = {
    {StoredSettings::at(StoredSettings::kSamplerate).option, nullptr, "N",
     "synthesis sample rate in Hz (1 to 1000000); tones always play at\n"
     "44100 Hz, so another rate puts every tone off pitch by 44100 : N\n"
     "(48000: 8 % low) and DTMF may stop decoding",
     overrideSetting<StoredSettings::kSamplerate>},
    {StoredSettings::at(StoredSettings::kGain).option, nullptr, "G", "linear gain (0 to 10; above 0.5 the peaks are limited)",
     overrideSetting<StoredSettings::kGain>},
    {StoredSettings::at(StoredSettings::kDtmfTonePause).option, nullptr, "S", "length of each DTMF tone in seconds",
     overrideSetting<StoredSettings::kDtmfTonePause>},
    {StoredSettings::at(StoredSettings::kZveiTonePause).option, nullptr, "S", "length of each ZVEI tone in seconds",
     overrideSetting<StoredSettings::kZveiTonePause>},
    {StoredSettings::at(StoredSettings::kZveiRepeatPause).option, nullptr, "S",
     "pause after each pass of a ZVEI code, in seconds", overrideSetting<StoredSettings::kZveiRepeatPause>},
    {"--twice", nullptr, nullptr, "play the ZVEI code twice",
     [](Parse& p, const std::string&) { return p.options.twice = true; }},
    {"--seconds", nullptr, "S", "how long the tone sounds (default 1)",
     [](Parse& p, const std::string& text) {
         p.sawSeconds = true;
         const std::optional<double> value = p.seconds("--seconds", text, 0.001, kMaxSeconds);
         p.options.seconds = value.value_or(p.options.seconds);
         return value.has_value();
     }},
    {"--standard", nullptr, "ID", "the selective-call standard of a selcall",
     [](Parse& p, const std::string& text) {
         const SelcallStandard* standard = SelcallStandards::find(text);
         if (!standard)
             p.error = "unknown standard '" + Log::escaped(text) + "'; the standards are " + SelcallStandards::idList();
         else
             p.options.standard = std::string(standard->id);
         return standard != nullptr;
     }},
    {"--device", nullptr, "NAME", "play through this sound device (see --list-devices)",
     [](Parse& p, const std::string& text) {
         p.options.device = text;
         if (text.empty())
             p.error = "--device needs a device name (see --list-devices)";
         return !text.empty();
     }},
    {"--list-devices", nullptr, nullptr, "name the sound devices there are",
     [](Parse& p, const std::string&) { return p.listDevices = true; }},
    {"--ptt", nullptr, "FORM",
     "key the transmitter around the sound, through Hamlib:\n"
     "rig:MODEL:PORT (CAT), rts:PORT, dtr:PORT, cm108:PORT,\n"
     "gpio:PIN, rigctld:HOST:PORT, vox[:SECONDS[:LEVEL]]\n"
     "(a lead-in tone wakes the radio's voice operation), or none",
     [](Parse& p, const std::string& text) {
         p.options.ptt = PttConfig::parse(text, p.error);
         return p.options.ptt.has_value();
     }},
    {"--tx-delay", nullptr, "S", "time from keying to the first tone (default 0.2)",
     [](Parse& p, const std::string& text) {
         const std::optional<double> value = p.seconds("--tx-delay", text, 0, 10);
         if (value)
             p.options.txDelay = static_cast<float>(*value);
         return value.has_value();
     }},
    {"--output", "-o", "FILE.wav",
     "render to a WAV file instead of the sound device: the same\n"
     "samples, far faster than real time, the same every time;\n"
     "- writes it to standard output",
     [](Parse& p, const std::string& text) {
         p.options.outputPath = text;
         if (text.empty())
             p.error = "--output needs a file name";
         return !text.empty();
     }},
    {"--quiet", "-q", nullptr, "leave out the DEBUG lines",
     [](Parse& p, const std::string&) { return p.options.quiet = true; }},
    {"--help", "-h", nullptr, "show this help", [](Parse& p, const std::string&) { return p.help = true; }},
    {"--version", nullptr, nullptr, "show the version", [](Parse& p, const std::string&) { return p.version = true; }},
};

const Option* findOption(const std::string& name)
{
    for (const Option& option : kOptions) {
        if (name == option.name || (option.shortName && name == option.shortName))
            return &option;
    }
    return nullptr;
}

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

bool checkDialString(Parse& p, const std::u16string& keys)
{
    p.error = CliOptions::dialStringProblem(keys);
    return p.error.empty();
}

bool checkCode(Parse& p, const std::string& command, const std::u16string& code)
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
                       "       sonaro-cli --list-devices\n"
                       "\n"
                       "Plays a DTMF dial string key by key, a ZVEI-1 five-tone code once or twice,\n"
                       "a five-tone code in another selective-call standard, a saved code, or a single\n"
                       "call tone such as 1750 Hz, through the sound device. codes lists the saved\n"
                       "codes, one a line: name, kind and code, separated by tabs.\n"
                       "DTMF keys are 0-9, * and #; a ',' is a pause of one step. Codes are five digits.\n"
                       "Standards: "
        + SelcallStandards::idList()
        + ". ZVEI-1 tones keep the stored\n"
          "ZVEI step; the others last as their standard says unless --zvei-step is given.\n"
          "The stored settings apply; these options override them for this run only:\n";
    constexpr size_t kHelpColumn = 20;
    for (const Option& option : kOptions) {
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
    text += "\nExit status: 0 when all was played, 1 when it could not be, 2 for a usage error,\n"
            "130 or 143 when Ctrl-C or SIGTERM ended the run.\n";
    return text;
}

std::vector<std::string> CliOptions::optionNames()
{
    std::vector<std::string> names;
    for (const Option& option : kOptions)
        names.emplace_back(option.name);
    return names;
}

namespace {

// The options, wherever they stand; the other words are kept in order for the command.
bool readOptions(Parse& p, const std::vector<std::string>& arguments, std::vector<std::string>& words)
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
        const Option* option = findOption(name);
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

// The command and what it plays.
bool readCommand(Parse& p, const std::vector<std::string>& words)
{
    using Command = CliOptions::Command;
    CliOptions& options = p.options;
    const auto fail = [&p](const std::string& why) {
        p.error = why;
        return false;
    };
    if (words.empty())
        return fail("say what to play: dtmf KEYS, zvei CODE, selcall CODE, call NAME or tone FREQUENCY");
    const std::string& command = words[0];
    if (command != "dtmf" && command != "zvei" && command != "selcall" && command != "call" && command != "tone"
        && command != "codes")
        return fail("unknown command '" + Log::escaped(command) + "'; the commands are dtmf, zvei, selcall, call, tone and codes");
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
        if (command == "selcall" && options.standard.empty())
            return fail("selcall needs --standard, one of " + SelcallStandards::idList());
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

// Options that belong to another command.
bool checkOptionsFit(Parse& p)
{
    using Command = CliOptions::Command;
    const CliOptions& options = p.options;
    const bool selcall = options.command == Command::Zvei || options.command == Command::Selcall;
    if (options.twice && !selcall)
        p.error = "--twice goes with zvei and selcall only";
    else if (!options.standard.empty() && options.command != Command::Selcall)
        p.error = "--standard goes with selcall only";
    else if (p.sawSeconds && options.command != Command::Tone)
        p.error = "--seconds goes with tone only";
    return p.error.empty();
}

} // namespace

std::optional<CliOptions> CliOptions::parse(const std::vector<std::string>& arguments, std::string& error)
{
    Parse p;
    std::vector<std::string> words;
    if (!readOptions(p, arguments, words)) {
        error = p.error;
        return std::nullopt;
    }
    if (p.help || p.version || p.listDevices) {
        p.options.command = p.help ? Command::Help : p.version ? Command::Version : Command::ListDevices;
        return p.options;
    }
    if (!readCommand(p, words) || !checkOptionsFit(p)) {
        error = p.error;
        return std::nullopt;
    }
    return p.options;
}
