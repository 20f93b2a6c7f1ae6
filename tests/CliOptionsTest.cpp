#include "CliOptions.h"

#include <gtest/gtest.h>

namespace {

std::optional<CliOptions> parse(std::vector<std::string> arguments, std::string* error = nullptr)
{
    std::string ignored;
    return CliOptions::parse(arguments, error ? *error : ignored);
}

} // namespace

TEST(CliOptions, CommandsAndOverrides)
{
    auto dtmf = parse({"dtmf", "0049301234567"});
    ASSERT_TRUE(dtmf);
    EXPECT_EQ(dtmf->command, CliOptions::Command::Dtmf);
    EXPECT_EQ(dtmf->keys, u"0049301234567");
    EXPECT_FALSE(dtmf->samplerate || dtmf->gain || dtmf->dtmfStep || dtmf->zveiStep || dtmf->zveiPause);

    auto zvei = parse({"--zvei-step=0.07", "zvei", "12345", "--twice", "--zvei-pause", "1"});
    ASSERT_TRUE(zvei);
    EXPECT_EQ(zvei->command, CliOptions::Command::Zvei);
    EXPECT_TRUE(zvei->twice);
    EXPECT_EQ(zvei->zveiStep, 0.07f);
    EXPECT_EQ(zvei->zveiPause, 1.0f);

    auto tone = parse({"tone", "1750", "--seconds", "2", "--gain", "0.3", "--samplerate", "48000", "--output", "x.wav"});
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->command, CliOptions::Command::Tone);
    EXPECT_EQ(tone->frequency, 1750);
    EXPECT_EQ(tone->seconds, 2.0);
    EXPECT_EQ(tone->gain, 0.3f);
    EXPECT_EQ(tone->samplerate, 48000);
    EXPECT_EQ(tone->outputPath, "x.wav");

    EXPECT_EQ(parse({"dtmf", "1", "--dtmf-step", "0.1"})->dtmfStep, 0.1f);
    EXPECT_EQ(parse({"dtmf", "#*1"})->keys, u"#*1");
    EXPECT_EQ(parse({"dtmf", ""})->keys, u"");
    EXPECT_EQ(parse({"dtmf", "\xc3\xa9\xff" "5"})->keys, u"\u00e9\ufffd5"); // bad UTF-8 loses no key
    EXPECT_EQ(parse({"--help", "bogus"})->command, CliOptions::Command::Help);
    EXPECT_EQ(parse({"--version"})->command, CliOptions::Command::Version);
}

TEST(CliOptions, UsageErrorsSayWhatIsWrong)
{
    const struct {
        std::vector<std::string> arguments;
        const char* error;
    } cases[] = {
        {{}, "say what to play: dtmf KEYS, zvei CODE or tone FREQUENCY"},
        {{"ring", "1"}, "unknown command 'ring'; the commands are dtmf, zvei and tone"},
        {{"dtmf"}, "dtmf needs what to play"},
        {{"dtmf", "1", "2"}, "too many arguments after dtmf 1"},
        {{"dtmf", "1", "--loud"}, "unknown option '--loud'"},
        {{"dtmf", "1", "--gain"}, "--gain needs a value"},
        {{"dtmf", "1", "--gain", "nan"}, "--gain needs a number from 0 to 10, not 'nan'"},
        {{"dtmf", "1", "--gain=-1"}, "--gain needs a number from 0 to 10, not '-1'"},
        {{"dtmf", "1", "--samplerate", "0"}, "--samplerate needs a whole number of Hz from 1 to 1000000, not '0'"},
        {{"dtmf", "1", "--samplerate", "44100.5"}, "--samplerate needs a whole number of Hz from 1 to 1000000, not '44100.5'"},
        {{"dtmf", "1", "--dtmf-step", "0"}, "--dtmf-step needs seconds from 0.001 to 3600, not '0'"},
        {{"zvei", "1", "--zvei-step", "inf"}, "--zvei-step needs seconds from 0.001 to 3600, not 'inf'"},
        {{"zvei", "1", "--zvei-pause", "-1"}, "--zvei-pause needs seconds from 0 to 3600, not '-1'"},
        {{"tone", "loud"}, "tone needs a whole number of Hz from 1 to 20000, not 'loud'"},
        {{"tone", "0"}, "tone needs a whole number of Hz from 1 to 20000, not '0'"},
        {{"tone", "1750", "--seconds", "1e9"}, "--seconds needs seconds from 0.001 to 3600, not '1e9'"},
        {{"dtmf", "1", "--twice"}, "--twice goes with zvei only"},
        {{"zvei", "1", "--seconds", "2"}, "--seconds goes with tone only"},
        {{"dtmf", "1", "--output="}, "--output needs a file name"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.arguments, &error)) << c.error;
        EXPECT_EQ(error, c.error);
    }
}
