#include "AVBufferPlayer.h"
#include "AudioOutput.h"
#include "LogCapture.h"
#include "RecordingAudioOutput.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <vector>

namespace {

class AVBufferPlayerTest : public ::testing::Test {
protected:
    LogCapture log;
    RecordingAudioOutput output;
};

using Event = RecordingAudioOutput::Event;

} // namespace

TEST_F(AVBufferPlayerTest, HandsOverTheImageAndLoopsForever)
{
    const std::vector<float> samples = {0.0f, 0.5f, -0.5f, 1.0f, -1.0f};
    auto player = AVBufferPlayer::initWithBuffer(output, samples.data(), 5);
    ASSERT_TRUE(player);
    const std::vector<uint8_t> image = output.image(0);
    ASSERT_EQ(image.size(), 44u + 10u);
    EXPECT_EQ(std::string(image.begin(), image.begin() + 4), "RIFF");
    EXPECT_EQ(image[40], 10);
    EXPECT_EQ(output.samples(0), (std::vector<int16_t>{0, 16383, -16383, 32767, -32767}));
    EXPECT_EQ(output.loopsOf(0), -1);
    EXPECT_TRUE(log.lines().empty());

    EXPECT_FALSE(player->isPlaying());
    player->play();
    EXPECT_TRUE(player->isPlaying());
    player->stop();
    EXPECT_FALSE(player->isPlaying());
    player.reset();
    std::vector<Event> events;
    for (const auto& entry : output.entries())
        events.push_back(entry.event);
    EXPECT_EQ(events, (std::vector<Event>{Event::Created, Event::Looped, Event::Played, Event::Stopped, Event::Destroyed}));
}

TEST_F(AVBufferPlayerTest, ZeroFramesGiveAHeaderOnlyImage)
{
    auto player = AVBufferPlayer::initWithBuffer(output, nullptr, 0);
    ASSERT_TRUE(player);
    EXPECT_EQ(output.image(0).size(), 44u);
}

TEST_F(AVBufferPlayerTest, RefusedSizesBuildNothingAndSayWhy)
{
    const struct {
        int32_t frames;
        const char* line;
    } cases[] = {
        {-1, "Cannot make a sound of -1 frames"},
        {2147483626, "Error allocating 4294967296 bytes"},
        {2147483647, "Error allocating 4294967338 bytes"},
    };
    for (const auto& c : cases) {
        log.clear();
        EXPECT_FALSE(AVBufferPlayer::initWithBuffer(output, nullptr, c.frames)) << c.frames;
        EXPECT_EQ(log.lines(), std::vector<std::string>{c.line}) << c.frames;
    }
    EXPECT_EQ(output.playerCount(), 0);
}

TEST_F(AVBufferPlayerTest, OutputErrorIsLoggedAndNothingIsMade)
{
    output.failWith("The device went away");
    const float sample = 0.25f;
    EXPECT_FALSE(AVBufferPlayer::initWithBuffer(output, &sample, 1));
    EXPECT_EQ(log.lines(), std::vector<std::string>{"The device went away"});
}

TEST_F(AVBufferPlayerTest, NoOutputAtAllMakesNothingQuietly)
{
    output.setAvailable(false);
    const float sample = 0.25f;
    EXPECT_FALSE(AVBufferPlayer::initWithBuffer(output, &sample, 1));
    EXPECT_TRUE(log.lines().empty()); // the output has said why, once
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define SONARO_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define SONARO_SANITIZED 1
#endif
#endif

// Runs in a child process whose address space is capped well below what the image needs.
bool allocationFailureIsLogged()
{
    RecordingAudioOutput output;
    std::vector<std::string> lines;
    Log::setSink([&lines](const std::string& line) { lines.push_back(line); });
    // Room for what the process already maps plus 256 MiB: far less than the 2 GB asked for.
    unsigned long pages = 0;
    FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm || std::fscanf(statm, "%lu", &pages) != 1)
        return false;
    std::fclose(statm);
    const rlim_t room = pages * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{256} << 20);
    const rlimit limit{room, room};
    setrlimit(RLIMIT_AS, &limit);
    const bool made = static_cast<bool>(AVBufferPlayer::initWithBuffer(output, nullptr, 1000000000));
    return !made && lines == std::vector<std::string>{"Error allocating 2000000044 bytes"};
}

// A block that cannot be had is a log line, never an abort.
TEST(AVBufferPlayerMemoryTest, AllocationFailureIsLoggedNotFatal)
{
#ifdef SONARO_SANITIZED
    GTEST_SKIP() << "sanitizers need more address space than the limit leaves";
#else
    EXPECT_EXIT(std::exit(allocationFailureIsLogged() ? 0 : 1), ::testing::ExitedWithCode(0), "");
#endif
}
