#include "SavedCodesFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

class SavedCodesTest : public ::testing::Test {
protected:
    QString path() const { return folder.filePath(QStringLiteral("codes.json")); }
    void write(const QByteArray& bytes)
    {
        QFile file(path());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QStringList backups() const
    {
        return QDir(folder.path()).entryList({QStringLiteral("codes.json.damaged-*")}, QDir::Files);
    }

    QTemporaryDir folder;
    const SavedCode fire{QStringLiteral("Fire station"), SavedCode::Kind::Selcall, QStringLiteral("12345"), QStringLiteral("zvei1"), true};
    const SavedCode office{QStringLiteral("Office"), SavedCode::Kind::Dtmf, QStringLiteral("0049301234567"), {}, false};
};

} // namespace

TEST_F(SavedCodesTest, SaveRenameAndRemoveRoundTrip)
{
    SavedCodesFile file(path());
    EXPECT_TRUE(file.load().empty()) << "no file yet is no codes, and no problem";
    EXPECT_TRUE(file.problems.isEmpty());
    ASSERT_TRUE(file.save(fire));
    ASSERT_TRUE(file.save(office));
    EXPECT_EQ(SavedCodesFile(path()).load(), (std::vector<SavedCode>{fire, office}));

    SavedCode changed = fire;
    changed.code = QStringLiteral("54321");
    ASSERT_TRUE(file.save(changed)) << "the same name again: the last save wins";
    ASSERT_TRUE(file.rename(QStringLiteral("Office"), QStringLiteral("Büro")));
    SavedCode renamed = office;
    renamed.name = QStringLiteral("Büro");
    EXPECT_EQ(file.load(), (std::vector<SavedCode>{changed, renamed}));

    ASSERT_TRUE(file.rename(QStringLiteral("Büro"), QStringLiteral("Fire station"))) << "renamed over another replaces it";
    renamed.name = QStringLiteral("Fire station");
    EXPECT_EQ(file.load(), (std::vector<SavedCode>{renamed}));
    EXPECT_FALSE(file.rename(QStringLiteral("Nobody"), QStringLiteral("x")));
    ASSERT_TRUE(file.remove(QStringLiteral("Fire station")));
    EXPECT_TRUE(file.load().empty());
    EXPECT_FALSE(file.remove(QStringLiteral("Fire station")));
    EXPECT_TRUE(backups().isEmpty());
}

// A damaged file is set aside whole, byte for byte, and reported; the next save starts a valid file.
TEST_F(SavedCodesTest, DamagedFileIsKeptAsABackup)
{
    const QByteArray damaged = "{\"version\": 1, \"codes\": [{\"name\": \"Fire";
    write(damaged);
    SavedCodesFile file(path());
    EXPECT_TRUE(file.load().empty());
    ASSERT_EQ(file.problems.size(), 1);
    EXPECT_TRUE(file.problems[0].startsWith(QStringLiteral("The saved codes in %1 are damaged").arg(path())));
    ASSERT_EQ(backups().size(), 1);
    QFile backup(QDir(folder.path()).filePath(backups()[0]));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), damaged);

    ASSERT_TRUE(file.save(office));
    EXPECT_EQ(SavedCodesFile(path()).load(), std::vector<SavedCode>{office});
}

// One bad entry costs only itself: the others load, and the file is backed up before anything
// rewrites it without the bad one.
TEST_F(SavedCodesTest, DamagedEntryLosesNoOtherCode)
{
    write(R"({"version": 1, "codes": [
        {"name": "Office", "kind": "dtmf", "code": "0049301234567"},
        {"name": "", "kind": "dtmf", "code": "1"},
        {"name": "Siren", "kind": "selcall", "code": "12345"},
        {"name": "Fire station", "kind": "selcall", "standard": "zvei1", "code": "12345", "twice": true},
        42]})");
    SavedCodesFile file(path());
    EXPECT_EQ(file.load(), (std::vector<SavedCode>{office, fire}));
    ASSERT_EQ(file.problems.size(), 1);
    EXPECT_TRUE(file.problems[0].contains(QStringLiteral("3 of its entries could not be read")));
    EXPECT_EQ(backups().size(), 1);
}

// Two windows saving at once, each its own process: every code arrives, and a reader never
// finds the file damaged.
TEST_F(SavedCodesTest, ConcurrentSavesLoseNothing)
{
    constexpr int kEach = 40;
    const auto saver = [&](const QString& prefix) {
        const pid_t child = fork();
        if (child == 0) {
            SavedCodesFile file(path());
            bool all = true;
            for (int i = 0; i < kEach; ++i) {
                SavedCode code = office;
                code.name = prefix + QString::number(i);
                all = file.save(code) && all;
            }
            _exit(all ? 0 : 1);
        }
        return child;
    };
    const pid_t first = saver(QStringLiteral("a"));
    const pid_t second = saver(QStringLiteral("b"));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    int damagedReads = 0;
    int reads = 0;
    SavedCodesFile reader(path());
    for (int finished = 0; finished < 2;) {
        reader.load();
        ++reads;
        damagedReads += reader.problems.isEmpty() ? 0 : 1;
        int status = 0;
        for (const pid_t child : {first, second}) {
            if (waitpid(child, &status, WNOHANG) == child) {
                ++finished;
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
            }
        }
    }
    EXPECT_EQ(SavedCodesFile(path()).load().size(), 2u * kEach);
    EXPECT_EQ(damagedReads, 0) << "of " << reads << " reads";
    EXPECT_TRUE(backups().isEmpty());
}
