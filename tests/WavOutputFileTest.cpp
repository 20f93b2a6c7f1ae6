#include "Mixer.h"
#include "WavImage.h"
#include "WavOutputFile.h"
#include "WavRenderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

#include <sys/stat.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

uint32_t word32(const QByteArray& bytes, int at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<uint8_t>(bytes[at + i]);
    return value;
}

// The image's sizes say what follows: a reader that trusts them reads every frame and no more.
void expectWholeImage(const QByteArray& image, int frames)
{
    ASSERT_EQ(image.size(), 44 + 2 * frames);
    EXPECT_EQ(image.left(4), QByteArray("RIFF"));
    EXPECT_EQ(word32(image, 4), static_cast<uint32_t>(36 + 2 * frames));
    EXPECT_EQ(image.mid(36, 4), QByteArray("data"));
    EXPECT_EQ(word32(image, 40), static_cast<uint32_t>(2 * frames));
}

} // namespace

// An existing recording is replaced whole, its frames written as they are rendered: until the new
// one is complete, the old one stands, and an abandoned one leaves it as it was.
TEST(WavOutputFile, ReplacesAnExistingFileOnlyWhenWritten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("call.wav"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("the previous recording");
    }
    for (const bool completed : {false, true}) {
        WavOutputFile output;
        std::string error;
        ASSERT_TRUE(output.open(path.toStdString(), error)) << error;
        Mixer mixer;
        WavRenderer renderer(mixer, output.spool());
        renderer.waitForFrame(1000, nullptr);
        EXPECT_EQ(contents(path), QByteArray("the previous recording"));
        EXPECT_TRUE(renderer.frames().empty()) << "spooled frames are not kept";
        if (!completed) {
            output.abandon();
            EXPECT_EQ(contents(path), QByteArray("the previous recording"));
            continue;
        }
        ASSERT_TRUE(output.finish(error)) << error;
        expectWholeImage(contents(path), 1000);
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("call.wav")}); // no leftovers
}

// Where nothing can be rewritten, the frames wait in a temporary file and follow their header.
TEST(WavOutputFile, PipesGetTheHeaderFirst)
{
    QTemporaryDir folder;
    const QString pipe = folder.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QByteArray received;
    std::thread reader([&] {
        QFile in(pipe);
        if (in.open(QIODevice::ReadOnly))
            received = in.readAll();
    });
    {
        WavOutputFile output;
        std::string error;
        ASSERT_TRUE(output.open(pipe.toStdString(), error)) << error;
        Mixer mixer;
        WavRenderer renderer(mixer, output.spool());
        renderer.waitForFrame(3000, nullptr);
        EXPECT_TRUE(output.finish(error)) << error;
    }
    reader.join();
    expectWholeImage(received, 3000);
}

// A device that takes nothing: the run hears why, and no temporary file stays behind.
TEST(WavOutputFile, AFullDeviceIsAFailure)
{
    const QStringList before = QDir(QDir::tempPath()).entryList({QStringLiteral("sonaro-*")});
    WavOutputFile output;
    std::string error;
    ASSERT_TRUE(output.open("/dev/full", error)) << error;
    Mixer mixer;
    WavRenderer renderer(mixer, output.spool());
    renderer.waitForFrame(1000, nullptr);
    EXPECT_FALSE(output.finish(error));
    EXPECT_EQ(error, "/dev/full: No space left on device");
    EXPECT_EQ(QDir(QDir::tempPath()).entryList({QStringLiteral("sonaro-*")}), before);
}

TEST(WavOutputFile, PathsThatCannotBeWrittenFailAtOnce)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const struct {
        QString path;
        const char* says;
    } cases[] = {
        {folder.filePath(QStringLiteral("missing/call.wav")), "call.wav: "},
        {folder.path(), ": is a folder"},
    };
    for (const auto& c : cases) {
        WavOutputFile output;
        std::string error;
        EXPECT_FALSE(output.open(c.path.toStdString(), error)) << c.path.toStdString();
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
}

// A device is written into, never replaced by a file of the same name.
TEST(WavOutputFile, DevicesAreWrittenInPlace)
{
    WavOutputFile output;
    std::string error;
    ASSERT_TRUE(output.open("/dev/null", error)) << error;
    Mixer mixer;
    WavRenderer renderer(mixer, output.spool());
    renderer.waitForFrame(100, nullptr);
    ASSERT_TRUE(output.finish(error)) << error;
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/null")).isSymLink() || !QFileInfo(QStringLiteral("/dev/null")).isFile());
}
