#include "Mixer.h"
#include "WavImage.h"
#include "WavOutputFile.h"
#include "WavRenderer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

} // namespace

// An existing recording is replaced whole: until the new one is written, the old one stands.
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
    Mixer mixer;
    WavRenderer renderer(mixer);
    renderer.waitForFrame(1000, nullptr);

    WavOutputFile output;
    std::string error;
    ASSERT_TRUE(output.open(path.toStdString(), error)) << error;
    EXPECT_EQ(contents(path), QByteArray("the previous recording"));
    ASSERT_TRUE(output.write(renderer, error)) << error;
    const QByteArray written = contents(path);
    ASSERT_EQ(written.size(), 44 + 2 * 1000);
    EXPECT_EQ(written.left(4), QByteArray("RIFF"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("call.wav")}); // no leftovers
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
    Mixer mixer;
    WavRenderer renderer(mixer);
    renderer.waitForFrame(100, nullptr);
    WavOutputFile output;
    std::string error;
    ASSERT_TRUE(output.open("/dev/null", error)) << error;
    ASSERT_TRUE(output.write(renderer, error)) << error;
    EXPECT_TRUE(QFileInfo(QStringLiteral("/dev/null")).isSymLink() || !QFileInfo(QStringLiteral("/dev/null")).isFile());
}
