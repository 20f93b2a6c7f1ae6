/*
 * Tests the command-line parser. CliOptions::parse turns an argument list into a command with its
 * operand, per-setting overrides and output, device and push-to-talk choices; on bad input it
 * returns nothing and writes a one-line message into the error string. The tests cover successful
 * parses field by field, a table of usage errors checked for their exact wording, listen's inputs
 * and standards, the column layout of the usage() text, and PttConfig::parse with its round trip
 * through text(). The local parse helper lets a test that ignores the message leave out the error
 * string.
 */
#include "CliOptions.h"

#include <gtest/gtest.h>

#include <iterator>
#include <sstream>

namespace {

// Wraps CliOptions::parse so a caller may omit the error string; the message then goes into a
// local that is thrown away. The vector is taken by value, so a braced list of literals can be
// passed straight in.
std::optional<CliOptions> parse(std::vector<std::string> arguments, std::string* error = nullptr)
{
    std::string ignored;
    // CliOptions::parse needs a string reference to write into, so a null error pointer is
    // replaced by the local.
    return CliOptions::parse(arguments, error ? *error : ignored);
}

} // namespace

// Options may stand before or after the command and its operand, in both the "--name=value" and
// "--name value" forms, and each override lands in settings at its StoredSettings index.
TEST(CliOptions, CommandsAndOverrides)
{
    auto dtmf = parse({"dtmf", "0049301234567"});
    ASSERT_TRUE(dtmf);
    EXPECT_EQ(dtmf->command, CliOptions::Command::Dtmf);
    EXPECT_EQ(dtmf->keys, u"0049301234567");
    // With no option given, every slot of settings stays empty, so no stored setting is
    // overridden.
    for (const std::optional<float>& setting : dtmf->settings)
        EXPECT_FALSE(setting);

    // "--zvei-step=0.07" comes before the command and "--zvei-pause 1" after it; both parse, and
    // the pause is stored as the selcall repeat pause.
    auto zvei = parse({"--zvei-step=0.07", "zvei", "12345", "--twice", "--zvei-pause", "1"});
    ASSERT_TRUE(zvei);
    EXPECT_EQ(zvei->command, CliOptions::Command::Zvei);
    EXPECT_TRUE(zvei->twice);
    // The float comparison is exact: the parsed value must equal the float literal 0.07f, not
    // merely be close to it.
    EXPECT_EQ(zvei->settings[StoredSettings::kZvei1Step], 0.07f);
    EXPECT_EQ(zvei->settings[StoredSettings::kSelcallRepeatPause], 1.0f);

    auto tone = parse({"tone", "1750", "--seconds", "2", "--gain", "0.3", "--samplerate", "48000", "--output", "x.wav"});
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->command, CliOptions::Command::Tone);
    // tone keeps its frequency and --seconds in their own fields, while --gain and --samplerate
    // still go into settings like the other overrides.
    EXPECT_EQ(tone->frequency, 1750);
    EXPECT_EQ(tone->seconds, 2.0);
    EXPECT_EQ(tone->settings[StoredSettings::kGain], 0.3f);
    EXPECT_EQ(tone->settings[StoredSettings::kSamplerate], 48000.0f);
    EXPECT_EQ(tone->outputPath, "x.wav");

    EXPECT_EQ(parse({"dtmf", "1", "--dtmf-step", "0.1"})->settings[StoredSettings::kDtmfStep], 0.1f);
    // 0.001 s is the smallest step accepted; the error table below rejects 0.
    EXPECT_EQ(parse({"dtmf", "1", "--dtmf-step", "0.001"})->settings[StoredSettings::kDtmfStep], 0.001f);
    EXPECT_EQ(parse({"dtmf", "#*1"})->keys, u"#*1");
    // Commas pass through into keys unchanged and are played as pauses.
    EXPECT_EQ(parse({"dtmf", "1,,2"})->keys, u"1,,2"); // pauses of one step each
    // An empty dtmf operand is accepted and gives empty keys, whereas an empty zvei or selcall
    // code is an error in the table below.
    EXPECT_EQ(parse({"dtmf", ""})->keys, u"");
    // -q and -o are the short forms, and "-" as the output path is kept as it is.
    auto quiet = parse({"-q", "dtmf", "1", "-o", "-"});
    ASSERT_TRUE(quiet);
    EXPECT_TRUE(quiet->quiet);
    EXPECT_EQ(quiet->outputPath, "-");
    EXPECT_FALSE(parse({"dtmf", "1"})->quiet);
    // --help wins over everything else, even an unknown command after it.
    EXPECT_EQ(parse({"--help", "bogus"})->command, CliOptions::Command::Help);
    EXPECT_EQ(parse({"-h"})->command, CliOptions::Command::Help);
    EXPECT_EQ(parse({"--version"})->command, CliOptions::Command::Version);
}

// Every case must make parse fail and leave exactly this message, so the wording users see is
// pinned down.
TEST(CliOptions, UsageErrorsSayWhatIsWrong)
{
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{}, "say what to play: dtmf KEYS, zvei CODE, selcall CODE, call NAME or tone FREQUENCY; or listen"},
        {{"ring", "1"}, "unknown command 'ring'; the commands are dtmf, zvei, selcall, call, tone, codes and listen"},
        {{"codes", "Office"}, "codes takes no argument, not 'Office'"},
        {{"dtmf"}, "dtmf needs what to play"},
        {{"dtmf", "1", "2"}, "too many arguments after dtmf 1"},
        {{"dtmf", "1", "--loud"}, "unknown option '--loud'"},
        {{"dtmf", "1", "--gain"}, "--gain needs a value"},
        {{"dtmf", "1", "--gain", "nan"}, "--gain needs a number from 0 to 10, not 'nan'"},
        {{"dtmf", "1", "--gain=-1"}, "--gain needs a number from 0 to 10, not '-1'"},
        {{"dtmf", "1", "--samplerate", "0"}, "--samplerate needs a whole number of Hz from 1 to 1000000, not '0'"},
        {{"dtmf", "1", "--samplerate", "44100.5"}, "--samplerate needs a whole number of Hz from 1 to 1000000, not '44100.5'"},
        {{"dtmf", "1", "--dtmf-step", "0"}, "--dtmf-step needs seconds from 0.001 to 3600, not '0'"},
        {{"zvei", "12345", "--zvei-step", "inf"}, "--zvei-step needs seconds from 0.001 to 3600, not 'inf'"},
        {{"zvei", "12345", "--zvei-pause", "-1"}, "--zvei-pause needs seconds from 0 to 3600, not '-1'"},
        {{"tone", "loud"}, "tone needs a whole number of Hz from 1 to 20000, not 'loud'"},
        {{"tone", "0"}, "tone needs a whole number of Hz from 1 to 20000, not '0'"},
        {{"tone", "1750", "--seconds", "1e9"}, "--seconds needs seconds from 0.001 to 3600, not '1e9'"},
        {{"dtmf", "1", "--twice"}, "--twice goes with zvei and selcall only"},
        {{"selcall", "12345"}, "selcall needs --standard, one of zvei1, zvei2, zvei3, dzvei, pzvei, ccir1, ccir2, eea, eia"},
        {{"selcall", "--standard", "natel", "12345"},
         "unknown standard 'natel'; the standards are zvei1, zvei2, zvei3, dzvei, pzvei, ccir1, ccir2, eea, eia"},
        {{"selcall", "--standard", "ccir1", "12A4"}, "a five-tone code is digits only, not 'A'"},
        {{"zvei", "12,34"}, "a five-tone code is digits only, not ','"},
        {{"zvei", ""}, "zvei needs a code of five digits"},
        {{"zvei", "12"}, "a five-tone code has five digits, not 2"},
        {{"selcall", "--standard", "eea", "123456"}, "a five-tone code has five digits, not 6"},
        {{"dtmf", "12AB"}, "dtmf has no tone for 'A', 'B'; the keys are 0-9, * and #, and ',' pauses for one step"},
        {{"dtmf", "1 2-3a"}, "dtmf has no tone for ' ', '-', 'a'; the keys are 0-9, * and #, and ',' pauses for one step"},
        // A terminal shows what was typed, and obeys none of it.
        {{"dtmf", "1\x1b[2J"}, "dtmf has no tone for '\\x1b', '[', 'J'; the keys are 0-9, * and #, and ',' pauses for one step"},
        {{"dtmf", "\xc3\xa9"}, "dtmf has no tone for '\u00e9'; the keys are 0-9, * and #, and ',' pauses for one step"},
        {{"dtmf", "\xff" "5"}, "dtmf has no tone for '\ufffd'; the keys are 0-9, * and #, and ',' pauses for one step"},
        {{"dtmf", "1", "--twice=yes"}, "--twice takes no value"},
        {{"dtmf", "1", "-x"}, "unknown option '-x'"},
        {{"selcall", "--standard", "ccir1", ""}, "selcall needs a code of five digits"},
        {{"zvei", "12345", "--standard", "ccir1"}, "--standard goes with selcall and listen only"},
        {{"selcall", "--standard", "ccir1", "--standard", "eea", "12345"}, "selcall plays in one standard: give --standard once"},
        {{"dtmf", "1", "--json"}, "--json goes with listen only"},
        {{"listen", "a.wav", "b.wav"}, "listen hears one input, not 'a.wav' and 'b.wav'"},
        {{"listen", "a.wav", "--device", "Radio"}, "listen hears a file or a device, not both"},
        {{"listen", "--standard", "natel"}, "unknown standard 'natel'; the standards are zvei1, zvei2, zvei3, dzvei, pzvei, ccir1, ccir2, eea, eia"},
        {{"listen", "-", "--gain", "0.3"}, "--gain goes with the commands that play, not with listen"},
        {{"listen", "-", "--output", "x.wav"}, "--output goes with the commands that play, not with listen"},
        {{"listen", "--ptt", "rts:/dev/ttyUSB0"}, "--ptt goes with the commands that play, not with listen"},
        {{"listen", "--twice"}, "--twice goes with zvei and selcall only"},
        {{"dtmf", "1", "--device="}, "--device needs a device name (see --list-devices)"},
        {{"dtmf", "1", "--tx-delay", "11"}, "--tx-delay needs seconds from 0 to 10, not '11'"},
        {{"dtmf", "1", "--ptt", "serial"},
         "push-to-talk 'serial': the forms are rig:MODEL:PORT, rts:PORT, dtr:PORT, cm108:PORT, gpio:PIN, rigctld:HOST:PORT, "
         "vox[:SECONDS[:LEVEL]] or none"},
        {{"zvei", "12345", "--seconds", "2"}, "--seconds goes with tone only"},
        {{"dtmf", "1", "--output="}, "--output needs a file name"},
    };
    for (const auto& c : cases) {
        std::string error;
        // The expected message is streamed on failure, so a case that parses by mistake still says
        // which one it was.
        EXPECT_FALSE(parse(c.arguments, &error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}

// The standard's spelling is normalised ("CCIR-1" becomes "ccir1"), and a rigctld form keeps
// HOST:PORT together in port.
TEST(CliOptions, SelcallCallDevicesAndRadio)
{
    auto selcall = parse({"selcall", "--standard", "CCIR-1", "11233", "--twice", "--device", "USB Audio", "--ptt",
                          "rigctld:127.0.0.1:4532", "--tx-delay", "0.5"});
    ASSERT_TRUE(selcall);
    EXPECT_EQ(selcall->command, CliOptions::Command::Selcall);
    // standards is a vector even for selcall, which accepts only one standard.
    EXPECT_EQ(selcall->standards, std::vector<std::string>{"ccir1"});
    EXPECT_EQ(selcall->keys, u"11233");
    EXPECT_TRUE(selcall->twice);
    EXPECT_EQ(selcall->device, "USB Audio");
    ASSERT_TRUE(selcall->ptt);
    EXPECT_EQ(selcall->ptt->kind, PttConfig::Kind::Rigctld);
    EXPECT_EQ(selcall->ptt->port, "127.0.0.1:4532");
    EXPECT_EQ(selcall->txDelay, 0.5f);

    // call takes a code name as its operand, and one argument may contain spaces.
    auto call = parse({"call", "Fire station"});
    ASSERT_TRUE(call);
    EXPECT_EQ(call->command, CliOptions::Command::Call);
    EXPECT_EQ(call->codeName, "Fire station");
    // --list-devices on its own is a command of its own.
    EXPECT_EQ(parse({"--list-devices"})->command, CliOptions::Command::ListDevices);
}

// listen hears a file, standard input or a device, for the standards given besides ZVEI-1.
TEST(CliOptions, ListenInputsAndStandards)
{
    // Each row gives the arguments and the input path, device, standards and json flag that listen
    // must end up with; an empty inputPath with no device is a valid listen.
    const struct {
        std::vector<std::string> arguments;
        std::string inputPath;
        std::optional<std::string> device;
        std::vector<std::string> standards;
        bool json;
    } cases[] = {
        {{"listen", "calls.wav"}, "calls.wav", std::nullopt, {}, false},
        {{"listen", "-", "--json"}, "-", std::nullopt, {}, true},
        {{"listen"}, "", std::nullopt, {}, false},
        {{"--device", "Monitor of Radio1", "listen"}, "", "Monitor of Radio1", {}, false},
        // Each standard once, in the order given, whatever its spelling.
        {{"listen", "--standard", "CCIR-1", "--standard", "eea", "--standard", "ccir1", "x.wav"}, "x.wav", std::nullopt,
         {"ccir1", "eea"}, false},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::optional<CliOptions> options = parse(c.arguments, &error);
        // The parser's message is printed if a listen case fails to parse.
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(options->command, CliOptions::Command::Listen);
        EXPECT_EQ(options->inputPath, c.inputPath);
        EXPECT_EQ(options->device, c.device);
        EXPECT_EQ(options->standards, c.standards);
        EXPECT_EQ(options->json, c.json);
    }
    // The same flag means different commands: after listen it becomes ListInputs, after a playing
    // command ListDevices.
    EXPECT_EQ(parse({"listen", "--list-devices"})->command, CliOptions::Command::ListInputs);
    EXPECT_EQ(parse({"dtmf", "--list-devices"})->command, CliOptions::Command::ListDevices);
}

// Every option's help starts in one column, also after a name too long for it.
TEST(CliOptions, HelpStaysInItsColumn)
{
    // Help text must start at this column, counted from zero.
    constexpr size_t kColumn = 20;
    std::istringstream text(CliOptions::usage());
    std::string line;
    bool wantsHelpNext = false;
    int options = 0;
    while (std::getline(text, line)) {
        // Option lines are those that begin with two spaces and a dash.
        const bool option = line.rfind("  -", 0) == 0;
        // A continuation line has its first non-space at exactly kColumn, as the help under a long
        // option name must.
        const bool continued = line.size() > kColumn && line.find_first_not_of(' ') == kColumn;
        if (wantsHelpNext) {
            EXPECT_TRUE(continued) << "no help below: " << line;
        }
        wantsHelpNext = false;
        if (!option)
            continue;
        ++options;
        // The first run of two spaces after the indent separates the name from its help. For a
        // line of "  -q, --quiet", seven spaces and help text, padding is 13 and the help starts
        // at 20.
        const size_t padding = line.find("  ", 2);
        // With no double space the name ran up to the column, so the line may hold only the name
        // and its value word, and the next line must carry the help.
        if (padding == std::string::npos) {
            // The name filled the column: the line holds the name alone, its help comes below.
            std::istringstream words(line);
            // Counts the whitespace-separated words on the line; more than three means help text
            // was placed beside a name too long for the column.
            EXPECT_LE(std::distance(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()), 3)
                << "help beside a long name: " << line;
            wantsHelpNext = true;
            continue;
        }
        // Help beside a name must begin exactly at kColumn, neither earlier nor later.
        EXPECT_EQ(line.find_first_not_of(' ', padding), kColumn) << line;
    }
    // Guards against a usage text with no option lines, which would let every check above pass
    // without testing anything.
    EXPECT_GT(options, 10);
}

// Every form reads back as itself, so what the settings store is what was configured.
TEST(PttConfig, FormsAndTheirErrors)
{
    // Each form gives the kind it must parse to, the rig model (0 for every kind but rig) and
    // port, which holds whatever follows the kind, including vox's seconds and level.
    const struct {
        const char* text;
        PttConfig::Kind kind;
        int model;
        const char* port;
    } forms[] = {
        {"rig:1035:/dev/ttyUSB0", PttConfig::Kind::Rig, 1035, "/dev/ttyUSB0"},
        {"rts:/dev/ttyUSB0", PttConfig::Kind::Rts, 0, "/dev/ttyUSB0"},
        {"dtr:/dev/ttyS0", PttConfig::Kind::Dtr, 0, "/dev/ttyS0"},
        {"cm108:/dev/hidraw0", PttConfig::Kind::Cm108, 0, "/dev/hidraw0"},
        {"gpio:17", PttConfig::Kind::Gpio, 0, "17"},
        {"rigctld:localhost:4532", PttConfig::Kind::Rigctld, 0, "localhost:4532"},
        {"rigctld:[::1]:4532", PttConfig::Kind::Rigctld, 0, "[::1]:4532"},
        {"vox", PttConfig::Kind::Vox, 0, ""},
        {"vox:0.5", PttConfig::Kind::Vox, 0, "0.5"},
        {"vox:0.5:0.25", PttConfig::Kind::Vox, 0, "0.5:0.25"},
        {"none", PttConfig::Kind::None, 0, ""},
    };
    for (const auto& form : forms) {
        std::string error;
        const std::optional<PttConfig> config = PttConfig::parse(form.text, error);
        ASSERT_TRUE(config) << form.text << ": " << error;
        EXPECT_EQ(config->kind, form.kind) << form.text;
        EXPECT_EQ(config->rigModel, form.model) << form.text;
        EXPECT_EQ(config->port, form.port) << form.text;
        // text() must return the exact input, so a stored form parses back to the same config.
        EXPECT_EQ(config->text(), form.text);
    }
    std::string error;
    // Empty text is not an error: it means no push-to-talk.
    EXPECT_EQ(PttConfig::parse("", error)->kind, PttConfig::Kind::None);
    const struct {
        const char* text;
        double seconds;
        double level;
    } leadIns[] = {{"vox", 0.3, 1.0}, {"vox:0.5", 0.5, 1.0}, {"vox:2:0.25", 2.0, 0.25}};
    for (const auto& leadIn : leadIns) {
        EXPECT_EQ(PttConfig::parse(leadIn.text, error)->leadIn, leadIn.seconds) << leadIn.text;
        EXPECT_EQ(PttConfig::parse(leadIn.text, error)->leadInLevel, leadIn.level) << leadIn.text;
    }

    // Each malformed form must fail, and its message quotes the whole form before saying what is
    // missing or out of range.
    const struct {
        const char* text;
        const char* error;
    } wrong[] = {
        {"rig:/dev/ttyUSB0", "push-to-talk 'rig:/dev/ttyUSB0': rig needs Hamlib's model number and the port, as rig:MODEL:PORT (rigctl --list names the models)"},
        {"rig:1035", "push-to-talk 'rig:1035': rig needs the port"},
        {"rts:", "push-to-talk 'rts:': rts needs the port"},
        {"gpio", "push-to-talk 'gpio': gpio needs the pin"},
        {"rigctld:4532", "push-to-talk 'rigctld:4532': rigctld needs HOST:PORT, as rigctld:127.0.0.1:4532"},
        {"rigctld:host:99999", "push-to-talk 'rigctld:host:99999': rigctld needs HOST:PORT, as rigctld:127.0.0.1:4532"},
        {"vox:5", "push-to-talk 'vox:5': vox takes the lead-in's seconds (0.05 to 3) and its level (0.01 to 1), as vox:0.3:1"},
        {"vox:0.3:2", "push-to-talk 'vox:0.3:2': vox takes the lead-in's seconds (0.05 to 3) and its level (0.01 to 1), as vox:0.3:1"},
        {"vox:loud", "push-to-talk 'vox:loud': vox takes the lead-in's seconds (0.05 to 3) and its level (0.01 to 1), as vox:0.3:1"},
        {"vox:", "push-to-talk 'vox:': vox takes the lead-in's seconds (0.05 to 3) and its level (0.01 to 1), as vox:0.3:1"},
    };
    for (const auto& c : wrong) {
        EXPECT_FALSE(PttConfig::parse(c.text, error)) << c.text;
        // error is the string reused from the loop above, so each failing parse must leave exactly
        // its own message in it.
        EXPECT_EQ(error, c.error);
    }
}
