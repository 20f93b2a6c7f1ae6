/*
 * Defines every command-line option as a table entry: long and short names, value placeholder,
 * help text and an apply function. apply checks the value and writes it into the OptionParse, and
 * a false return means error holds the line to show. find maps a typed name to its entry, and all
 * exposes the same table for the help and the option names.
 */
#include "OptionTable.h"

#include "ArgumentText.h"
#include "Log.h"
#include "SelcallStandards.h"

#include <algorithm>

using ArgumentText::parseInteger;
using ArgumentText::parseReal;
using ArgumentText::trimmed;

std::optional<double> OptionParse::seconds(const char* name, const std::string& text, double low, double high)
{
    // Range-checked seconds; on failure error names the option, its bounds and the escaped text,
    // so --tx-delay with 12 fails for being above the 10 allowed.
    const std::optional<double> value = parseReal(text, low, high);
    if (!value)
        error = std::string(name) + " needs seconds from " + trimmed(low) + " to " + trimmed(high) + ", not '"
            + Log::escaped(text) + "'";
    return value;
}

namespace {

// An hour: the longest tone --seconds accepts.
constexpr double kMaxSeconds = 3600;

// A stored setting for this run, within the bounds the command line allows.
template <StoredSettings::Index index>
bool overrideSetting(OptionParse& p, const std::string& text)
{
    // One instantiation per setting index, so each table entry is a plain function pointer that
    // already knows its setting.
    const StoredSetting& setting = StoredSettings::at(index);
    std::optional<double> value;
    // Whole-number settings parse as integers between the bounds cast to int, others as reals, so
    // '44100.5' fails for a whole setting where it would pass for a real one.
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

// A selcall plays in one standard; listen hears each one given, once.
bool addStandard(OptionParse& p, const std::string& text)
{
    const SelcallStandard* standard = SelcallStandards::find(text);
    if (!standard) {
        p.error = "unknown standard '" + Log::escaped(text) + "'; the standards are " + SelcallStandards::idList();
        return false;
    }
    // standardsGiven counts every --standard, repeats included, while the list keeps each id once:
    // giving the same standard twice counts 2 and lists it once.
    ++p.standardsGiven;
    std::vector<std::string>& standards = p.options.standards;
    if (std::find(standards.begin(), standards.end(), standard->id) == standards.end())
        standards.emplace_back(standard->id);
    return true;
}

// The order here is the order all() returns, and find returns the first entry whose name matches.
const Option kOptions[] = {
    {StoredSettings::at(StoredSettings::kSamplerate).option, nullptr, "N",
     "synthesis sample rate in Hz (1 to 1000000); tones always play at\n"
     "44100 Hz, so another rate puts every tone off pitch by 44100 : N\n"
     "(48000: 8 % low) and DTMF may stop decoding",
     overrideSetting<StoredSettings::kSamplerate>},
    {StoredSettings::at(StoredSettings::kGain).option, nullptr, "G", "linear gain (0 to 10; above 0.5 the peaks are limited)",
     overrideSetting<StoredSettings::kGain>},
    {StoredSettings::at(StoredSettings::kDtmfStep).option, nullptr, "S", "length of each DTMF tone in seconds",
     overrideSetting<StoredSettings::kDtmfStep>},
    {StoredSettings::at(StoredSettings::kZvei1Step).option, nullptr, "S", "length of each ZVEI tone in seconds",
     overrideSetting<StoredSettings::kZvei1Step>},
    {StoredSettings::at(StoredSettings::kSelcallRepeatPause).option, nullptr, "S",
     "pause after each pass of a ZVEI code, in seconds", overrideSetting<StoredSettings::kSelcallRepeatPause>},
    {"--twice", nullptr, nullptr, "play the ZVEI code twice",
     [](OptionParse& p, const std::string&) { return p.options.twice = true; }},
    {"--verify", nullptr, nullptr,
     "hear the call back from the monitor of the device it plays on\n"
     "(or from the rendered file) and say whether it went out as\n"
     "dialled; exit status 1 when it did not, or cannot be heard",
     [](OptionParse& p, const std::string&) { return p.options.verify = true; }},
    {"--seconds", nullptr, "S", "how long the tone sounds (default 1)",
     [](OptionParse& p, const std::string& text) {
         // sawSeconds is set before the value is checked, so even a rejected --seconds is recorded
         // as given.
         p.sawSeconds = true;
         const std::optional<double> value = p.seconds("--seconds", text, 0.001, kMaxSeconds);
         // On a bad value seconds keeps its previous value: the default 1, unless an earlier
         // --seconds set it.
         p.options.seconds = value.value_or(p.options.seconds);
         return value.has_value();
     }},
    {"--standard", nullptr, "ID",
     "the selective-call standard of a selcall; with listen, one more\n"
     "standard to listen for (give it again for more)",
     addStandard},
    {"--json", nullptr, nullptr, "listen: one JSON object a line for each event",
     [](OptionParse& p, const std::string&) { return p.options.json = true; }},
    {"--mqtt", nullptr, "HOST[:PORT]/TOPIC",
     "listen: publish each event's JSON to an MQTT broker too (QoS 1);\n"
     "a broker away is connected to again, and its events wait",
     [](OptionParse& p, const std::string& text) {
         // parse writes its own message into error, and the option's name is put in front of it
         // here.
         p.options.mqtt = MqttPublisher::parse(text, p.error);
         if (!p.options.mqtt)
             p.error = "--mqtt " + p.error;
         return p.options.mqtt.has_value();
     }},
    {"--device", nullptr, "NAME",
     "play through this sound device, or with listen, hear this input\n"
     "(see --list-devices)",
     [](OptionParse& p, const std::string& text) {
         // The name is stored even when empty, but an empty one fails the parse.
         p.options.device = text;
         if (text.empty())
             p.error = "--device needs a device name (see --list-devices)";
         return !text.empty();
     }},
    {"--list-devices", nullptr, nullptr, "name the sound devices there are; with listen, the inputs",
     [](OptionParse& p, const std::string&) { return p.listDevices = true; }},
    {"--ptt", nullptr, "FORM",
     "key the transmitter around the sound, through Hamlib:\n"
     "rig:MODEL:PORT (CAT), rts:PORT, dtr:PORT, cm108:PORT,\n"
     "gpio:PIN, rigctld:HOST:PORT, vox[:SECONDS[:LEVEL]]\n"
     "(a lead-in tone wakes the radio's voice operation), or none",
     [](OptionParse& p, const std::string& text) {
         // On failure the message is whatever PttConfig::parse left in error.
         p.options.ptt = PttConfig::parse(text, p.error);
         return p.options.ptt.has_value();
     }},
    {"--tx-delay", nullptr, "S", "time from keying to the first tone (default 0.2)",
     [](OptionParse& p, const std::string& text) {
         // Zero to ten seconds; txDelay stays unset when the option is absent.
         const std::optional<double> value = p.seconds("--tx-delay", text, 0, 10);
         if (value)
             p.options.txDelay = static_cast<float>(*value);
         return value.has_value();
     }},
    {"--output", "-o", "FILE.wav",
     "render to a WAV file instead of the sound device: the same\n"
     "samples, far faster than real time, the same every time;\n"
     "- writes it to standard output",
     [](OptionParse& p, const std::string& text) {
         // A path of '-' passes here as a name; only an empty one fails.
         p.options.outputPath = text;
         if (text.empty())
             p.error = "--output needs a file name";
         return !text.empty();
     }},
    {"--quiet", "-q", nullptr, "leave out the DEBUG lines",
     [](OptionParse& p, const std::string&) { return p.options.quiet = true; }},
    {"--help", "-h", nullptr, "show this help", [](OptionParse& p, const std::string&) { return p.help = true; }},
    {"--version", nullptr, nullptr, "show the version", [](OptionParse& p, const std::string&) { return p.version = true; }},
};

} // namespace

std::span<const Option> OptionTable::all()
{
    // The array converts to a span over all its entries.
    return kOptions;
}

const Option* OptionTable::find(const std::string& name)
{
    for (const Option& option : kOptions) {
        // shortName is checked for null before comparing, since most entries have none.
        if (name == option.name || (option.shortName && name == option.shortName))
            return &option;
    }
    return nullptr;
}
