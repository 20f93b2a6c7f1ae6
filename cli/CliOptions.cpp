#include "CliOptions.h"

#include "SelcallStandards.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace {

// Bytes that are not UTF-8 become U+FFFD, which plays nothing, so no key is lost or invented.
std::u16string fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdU16String();
}

template <typename T>
bool parseNumber(const std::string& text, T& value)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

std::optional<double> parseReal(const std::string& text, double low, double high)
{
    double value = 0;
    if (!parseNumber(text, value) || !std::isfinite(value) || value < low || value > high)
        return std::nullopt;
    return value;
}

std::optional<int> parseInteger(const std::string& text, int low, int high)
{
    int value = 0;
    if (!parseNumber(text, value) || value < low || value > high)
        return std::nullopt;
    return value;
}

std::string trimmed(double value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.')
        text.pop_back();
    return text;
}

} // namespace

std::string CliOptions::usage()
{
    return "Usage: sonaro-cli [options] dtmf KEYS\n"
           "       sonaro-cli [options] zvei CODE [--twice]\n"
           "       sonaro-cli [options] selcall --standard STANDARD CODE [--twice]\n"
           "       sonaro-cli [options] call NAME\n"
           "       sonaro-cli [options] tone FREQUENCY [--seconds S]\n"
           "       sonaro-cli --list-devices\n"
           "\n"
           "Plays a DTMF dial string key by key, a ZVEI-1 five-tone code once or twice,\n"
           "a five-tone code in another selective-call standard, a saved code, or a single\n"
           "call tone such as 1750 Hz, through the sound device.\n"
           "Standards: " + SelcallStandards::idList() + ". ZVEI-1 tones keep the stored\n"
           "ZVEI step; the others last as their standard says unless --zvei-step is given.\n"
           "The stored settings apply; these options override them for this run only:\n"
           "  --samplerate N    synthesis sample rate in Hz (1 to 1000000); tones always play at\n"
           "                    44100 Hz, so another rate puts every tone off pitch by 44100 : N\n"
           "                    (48000: 8 % low) and DTMF may stop decoding\n"
           "  --gain G          linear gain (0 to 10; above 0.5 the peaks are limited)\n"
           "  --dtmf-step S     length of each DTMF tone in seconds\n"
           "  --zvei-step S     length of each ZVEI tone in seconds\n"
           "  --zvei-pause S    pause after each pass of a ZVEI code, in seconds\n"
           "  --twice           play the ZVEI code twice\n"
           "  --seconds S       how long the tone sounds (default 1)\n"
           "  --standard ID     the selective-call standard of a selcall\n"
           "  --device NAME     play through this sound device (see --list-devices)\n"
           "  --list-devices    name the sound devices there are\n"
           "  --ptt SPEC        key the transmitter around the sound, through Hamlib:\n"
           "                    rig:MODEL:PORT (CAT), rts:PORT, dtr:PORT, cm108:PORT,\n"
           "                    gpio:PIN, rigctld:HOST:PORT, or none\n"
           "  --tx-delay S      time from keying to the first tone (default 0.2)\n"
           "  --output FILE.wav render to a WAV file instead of the sound device: the same\n"
           "                    samples, far faster than real time, the same every time\n"
           "  --help            show this help\n"
           "  --version         show the version\n";
}

std::optional<CliOptions> CliOptions::parse(const std::vector<std::string>& arguments, std::string& error)
{
    CliOptions options;
    std::vector<std::string> words;
    bool sawSeconds = false;
    constexpr double kMaxSeconds = 3600;

    const auto real = [&error](const std::string& name, const std::string& text, double low, double high,
                               const std::string& expected) -> std::optional<double> {
        std::optional<double> value = parseReal(text, low, high);
        if (!value)
            error = name + " needs " + expected + ", not '" + text + "'";
        return value;
    };
    const auto step = [&real](const std::string& name, const std::string& text, std::optional<float>& target) {
        if (auto value = real(name, text, 0.001, kMaxSeconds, "seconds from 0.001 to " + trimmed(kMaxSeconds)))
            target = static_cast<float>(*value);
        return target.has_value();
    };

    using Setter = std::function<bool(const std::string&)>;
    const std::map<std::string, Setter> valued = {
        {"--standard", [&](const std::string& text) {
             const SelcallStandard* standard = SelcallStandards::find(text);
             if (!standard)
                 error = "unknown standard '" + text + "'; the standards are " + SelcallStandards::idList();
             else
                 options.standard = std::string(standard->id);
             return standard != nullptr;
         }},
        {"--device", [&](const std::string& text) {
             options.device = text;
             if (text.empty())
                 error = "--device needs a device name (see --list-devices)";
             return !text.empty();
         }},
        {"--ptt", [&](const std::string& text) {
             options.ptt = PttConfig::parse(text, error);
             return options.ptt.has_value();
         }},
        {"--tx-delay", [&](const std::string& text) {
             if (auto value = real("--tx-delay", text, 0, 10, "seconds from 0 to 10"))
                 options.txDelay = static_cast<float>(*value);
             return options.txDelay.has_value();
         }},
        {"--output", [&](const std::string& text) {
             options.outputPath = text;
             if (text.empty())
                 error = "--output needs a file name";
             return !text.empty();
         }},
        {"--samplerate", [&](const std::string& text) {
             options.samplerate = parseInteger(text, 1, 1000000);
             if (!options.samplerate)
                 error = "--samplerate needs a whole number of Hz from 1 to 1000000, not '" + text + "'";
             return options.samplerate.has_value();
         }},
        {"--gain", [&](const std::string& text) {
             if (auto value = real("--gain", text, 0, 10, "a number from 0 to 10"))
                 options.gain = static_cast<float>(*value);
             return options.gain.has_value();
         }},
        {"--dtmf-step", [&](const std::string& text) { return step("--dtmf-step", text, options.dtmfStep); }},
        {"--zvei-step", [&](const std::string& text) { return step("--zvei-step", text, options.zveiStep); }},
        {"--zvei-pause", [&](const std::string& text) {
             if (auto value = real("--zvei-pause", text, 0, kMaxSeconds, "seconds from 0 to " + trimmed(kMaxSeconds)))
                 options.zveiPause = static_cast<float>(*value);
             return options.zveiPause.has_value();
         }},
        {"--seconds", [&](const std::string& text) {
             sawSeconds = true;
             if (auto value = real("--seconds", text, 0.001, kMaxSeconds, "seconds from 0.001 to " + trimmed(kMaxSeconds)))
                 options.seconds = *value;
             return error.empty();
         }},
    };

    bool help = false;
    bool version = false;
    bool listDevices = false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            help = true;
        } else if (argument == "--version") {
            version = true;
        } else if (argument == "--twice") {
            options.twice = true;
        } else if (argument == "--list-devices") {
            listDevices = true;
        } else if (argument.rfind("--", 0) == 0 && argument.size() > 2) {
            const size_t equals = argument.find('=');
            const std::string name = argument.substr(0, equals);
            const auto found = valued.find(name);
            if (found == valued.end()) {
                error = "unknown option '" + name + "'";
                return std::nullopt;
            }
            std::string value;
            if (equals != std::string::npos) {
                value = argument.substr(equals + 1);
            } else if (i + 1 < arguments.size()) {
                value = arguments[++i];
            } else {
                error = name + " needs a value";
                return std::nullopt;
            }
            if (!found->second(value))
                return std::nullopt;
        } else {
            words.push_back(argument);
        }
    }
    if (help || version || listDevices) {
        options.command = help ? Command::Help : version ? Command::Version : Command::ListDevices;
        return options;
    }

    if (words.empty()) {
        error = "say what to play: dtmf KEYS, zvei CODE, selcall CODE, call NAME or tone FREQUENCY";
        return std::nullopt;
    }
    const std::string& command = words[0];
    if (command != "dtmf" && command != "zvei" && command != "selcall" && command != "call" && command != "tone") {
        error = "unknown command '" + command + "'; the commands are dtmf, zvei, selcall, call and tone";
        return std::nullopt;
    }
    if (words.size() != 2) {
        error = words.size() < 2 ? command + " needs what to play" : "too many arguments after " + command + " " + words[1];
        return std::nullopt;
    }
    if (command == "dtmf") {
        options.command = Command::Dtmf;
        options.keys = fromUtf8(words[1]);
    } else if (command == "zvei") {
        options.command = Command::Zvei;
        options.keys = fromUtf8(words[1]);
    } else if (command == "selcall") {
        options.command = Command::Selcall;
        if (options.standard.empty()) {
            error = "selcall needs --standard, one of " + SelcallStandards::idList();
            return std::nullopt;
        }
        // A receiver reads digits only: anything else would be dropped without a word.
        const size_t wrong = words[1].find_first_not_of("0123456789");
        if (words[1].empty() || wrong != std::string::npos) {
            error = words[1].empty() ? "selcall needs a code of digits"
                                     : "a selective call is digits only, not '" + words[1].substr(wrong, 1) + "'";
            return std::nullopt;
        }
        options.keys = fromUtf8(words[1]);
    } else if (command == "call") {
        options.command = Command::Call;
        options.codeName = words[1];
    } else {
        options.command = Command::Tone;
        const std::optional<int> frequency = parseInteger(words[1], 1, 20000);
        if (!frequency) {
            error = "tone needs a whole number of Hz from 1 to 20000, not '" + words[1] + "'";
            return std::nullopt;
        }
        options.frequency = *frequency;
    }
    if (options.twice && options.command != Command::Zvei && options.command != Command::Selcall) {
        error = "--twice goes with zvei and selcall only";
        return std::nullopt;
    }
    if (!options.standard.empty() && options.command != Command::Selcall) {
        error = "--standard goes with selcall only";
        return std::nullopt;
    }
    if (sawSeconds && options.command != Command::Tone) {
        error = "--seconds goes with tone only";
        return std::nullopt;
    }
    return options;
}
