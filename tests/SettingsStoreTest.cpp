/*
 * Checks that QSettingsStore takes only usable numbers from a settings file and treats everything
 * else as absent, and that values it writes are on disk after sync. Each test works in a fresh
 * temporary directory held by the fixture. writeFile puts raw text at the fixed path before any
 * store is opened there, so the store reads exactly those bytes.
 */
#include "QSettingsStore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cmath>

namespace {

class SettingsStoreTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("sonaro.conf"); }
    // Writes the text as the whole file; if the open fails, ASSERT_TRUE marks the test failed and
    // returns from this void helper at once.
    void writeFile(const QByteArray& text)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Removed with its contents when the fixture is destroyed, so no test reads a file left by
    // another.
    QTemporaryDir dir;
};

} // namespace

// What a hand-edited or damaged file holds must never reach the engine as a number it cannot use.
TEST_F(SettingsStoreTest, ReadsNumbersAndTreatsEverythingElseAsAbsent)
{
    writeFile("[General]\n"
              "rate=22050\nnegative=-8000\nfraction=44100.9\nhuge=1e12\ngarbage=abc\nempty=\n"
              "gain=0.25\nnan=nan\ninf=inf\nminusinf=-inf\noverflow=1e40\nspaced=\" 0.5 \"\n");
    const QSettingsStore store(path());
    // Each key gives the value expected from intValue and from floatValue. Where the int is 0 but
    // the float is not, as for huge=1e12 or gain=0.25, the text is a number the int reader does
    // not take. fraction=44100.9 reads as 44100, so the int reader truncates rather than rounds or
    // refuses.
    const struct {
        const char* key;
        int32_t integer;
        float real;
    } cases[] = {
        {"rate", 22050, 22050.0f},     {"negative", -8000, -8000.0f}, {"fraction", 44100, 44100.9f},
        {"huge", 0, 1e12f},            {"garbage", 0, 0.0f},          {"empty", 0, 0.0f},
        {"gain", 0, 0.25f},            {"nan", 0, 0.0f},              {"inf", 0, 0.0f},
        {"minusinf", 0, 0.0f},         {"overflow", 0, 0.0f},         {"spaced", 0, 0.5f},
        {"absent", 0, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(store.intValue(c.key), c.integer) << c.key;
        EXPECT_EQ(store.floatValue(c.key), c.real) << c.key;
    }
}

TEST_F(SettingsStoreTest, WritesReachTheDiskAndReadBackExactly)
{
    {
        QSettingsStore store(path());
        store.setIntValue("defaultsSamplerate", 48000);
        store.setFloatValue("defaultsGain", 0.4f);
        store.setFloatValue("defaultsDtmfTonePause", 0.07f);
        EXPECT_TRUE(store.sync());
        // Another reader sees the values before this store is gone: they are on disk.
        const QSettingsStore other(path());
        EXPECT_EQ(other.intValue("defaultsSamplerate"), 48000);
        EXPECT_EQ(other.floatValue("defaultsGain"), 0.4f);
        EXPECT_EQ(other.floatValue("defaultsDtmfTonePause"), 0.07f);
    }
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The file holds the float as the plain text 0.4, on a line of its own.
    EXPECT_TRUE(text.contains("defaultsGain=0.4\n")) << text.constData();
}
