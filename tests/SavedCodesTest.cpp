/*
 * Tests SavedCodesFile, which keeps named codes in a JSON file: save, rename and remove
 * round-trips, a damaged file or damaged entries set aside as a backup with one problem line,
 * concurrent saves from two processes, and loads against whatever lies at the file's path. Each
 * test works in its own QTemporaryDir, writes raw bytes there when it needs a bad file, and counts
 * the copies named codes.json.damaged-* that a load leaves, whose number DamagedFileBackups
 * limits. Reads are judged by the returned list and by file.problems, which holds at most one line
 * per load.
 */
#include "DamagedFileBackups.h"
#include "SavedCodesFile.h"
#include "SavedCodesJson.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <future>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SavedCodesTest : public ::testing::Test {
protected:
    // Every test uses the same file name inside its own fresh temporary folder, so tests never see
    // one another's files.
    QString path() const { return folder.filePath(QStringLiteral("codes.json")); }
    // Writes bytes as they are, bypassing SavedCodesFile; a failing ASSERT here returns only from
    // this helper, not from the calling test.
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
    // The last field matches "twice" in the JSON used below: fire is a selcall code with a
    // standard and twice set, office a DTMF code with neither.
    const SavedCode fire{QStringLiteral("Fire station"), SavedCode::Kind::Selcall, QStringLiteral("12345"), QStringLiteral("zvei1"), true};
    const SavedCode office{QStringLiteral("Office"), SavedCode::Kind::Dtmf, QStringLiteral("0049301234567"), {}, false};
};

} // namespace

TEST_F(SavedCodesTest, SaveRenameAndRemoveRoundTrip)
{
    SavedCodesFile file(path());
    // A missing file loads as an empty list and reports no problem.
    EXPECT_TRUE(file.load().empty()) << "no file yet is no codes, and no problem";
    EXPECT_TRUE(file.problems.isEmpty());
    ASSERT_TRUE(file.save(fire));
    ASSERT_TRUE(file.save(office));
    EXPECT_EQ(SavedCodesFile(path()).load(), (std::vector<SavedCode>{fire, office}));

    SavedCode changed = fire;
    changed.code = QStringLiteral("54321");
    // Saving an existing name replaces that entry where it stands, so the changed code stays first
    // in the list.
    ASSERT_TRUE(file.save(changed)) << "the same name again: the last save wins";
    ASSERT_TRUE(file.rename(QStringLiteral("Office"), QStringLiteral("Büro")));
    SavedCode renamed = office;
    renamed.name = QStringLiteral("Büro");
    EXPECT_EQ(file.load(), (std::vector<SavedCode>{changed, renamed}));

    // Renaming onto a name already in use drops the other entry, leaving one code; rename and
    // remove return false for a name not in the file.
    ASSERT_TRUE(file.rename(QStringLiteral("Büro"), QStringLiteral("Fire station"))) << "renamed over another replaces it";
    renamed.name = QStringLiteral("Fire station");
    EXPECT_EQ(file.load(), (std::vector<SavedCode>{renamed}));
    EXPECT_FALSE(file.rename(QStringLiteral("Nobody"), QStringLiteral("x")));
    ASSERT_TRUE(file.remove(QStringLiteral("Fire station")));
    EXPECT_TRUE(file.load().empty());
    EXPECT_FALSE(file.remove(QStringLiteral("Fire station")));
    // Nothing here was damaged, so no backup may exist.
    EXPECT_TRUE(backups().isEmpty());
}

// A damaged file is set aside whole, byte for byte, and reported; the next save starts a valid file.
TEST_F(SavedCodesTest, DamagedFileIsKeptAsABackup)
{
    // The JSON ends in the middle of a name, so the file cannot be parsed at all.
    const QByteArray damaged = "{\"version\": 1, \"codes\": [{\"name\": \"Fire";
    write(damaged);
    SavedCodesFile file(path());
    EXPECT_TRUE(file.load().empty());
    ASSERT_EQ(file.problems.size(), 1);
    // Only the start is compared, since the rest of the line names the backup, whose name changes
    // each run.
    EXPECT_TRUE(file.problems[0].startsWith(QStringLiteral("The saved codes in %1 are damaged").arg(path())));
    ASSERT_EQ(backups().size(), 1);
    QFile backup(QDir(folder.path()).filePath(backups()[0]));
    ASSERT_TRUE(backup.open(QIODevice::ReadOnly));
    EXPECT_EQ(backup.readAll(), damaged);

    // After a damaged load a save writes a valid file holding only the new code; the damaged
    // content remains only in the backup.
    ASSERT_TRUE(file.save(office));
    EXPECT_EQ(SavedCodesFile(path()).load(), std::vector<SavedCode>{office});
}

// One bad entry costs only itself: the others load, and the file is backed up before anything
// rewrites it without the bad one.
TEST_F(SavedCodesTest, DamagedEntryLosesNoOtherCode)
{
    // Three entries are bad: an empty name, "Siren", a selcall entry without a standard, and the
    // bare number 42; only Office and Fire station load.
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
    // The file was partly readable, yet it is still backed up, because a later save would rewrite
    // it without the bad entries.
    EXPECT_EQ(backups().size(), 1);
}

// Two windows saving at once, each its own process: every code arrives, and a reader never
// finds the file damaged.
TEST_F(SavedCodesTest, ConcurrentSavesLoseNothing)
{
    // Names a0 to a39 and b0 to b39 are all distinct, so 80 codes must be in the file at the end.
    constexpr int kEach = 40;
    const auto saver = [&](const QString& prefix) {
        // The child does the saving and leaves with _exit, which skips atexit handlers and static
        // destructors, so it never goes on into the parent's test run.
        const pid_t child = fork();
        if (child == 0) {
            SavedCodesFile file(path());
            bool all = true;
            for (int i = 0; i < kEach; ++i) {
                SavedCode code = office;
                code.name = prefix + QString::number(i);
                // save() comes first in the expression, so a failed save does not short-circuit
                // the remaining ones.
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
    // The parent loads again and again while the children save; WNOHANG makes waitpid poll without
    // blocking, and each child is counted once, when it is reaped.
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
    // No concurrent read may have seen damage and set the file aside.
    EXPECT_TRUE(backups().isEmpty());
}

// Whatever lies at the file's place, a load ends at once, keeps every code it can, says what
// it found in one line, and sets a damaged content aside once however often it is loaded.
struct HostileFile {
    const char* name;
    std::function<void(const QString& path)> make;
    // The number of codes each of the three loads must return.
    size_t codesKept;
    const char* told; // part of the one line; empty: nothing is told
    // One for damaged content, which must be set aside once although it is loaded three times;
    // zero when nothing at the path is a file to back up.
    int backupsAfterThreeLoads;
    // Whether save() may write afterwards: false for a path that is not a regular file and for a
    // file with more codes than the limit.
    bool saveAllowed;
};

// Lets gtest print a case by its name rather than its bytes, which include a std::function.
void PrintTo(const HostileFile& c, std::ostream* out)
{
    *out << c.name;
}

namespace {

// Comparing the count written with the buffer size makes a short write fail the test.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Builds a valid file of DTMF entries named c0, c1 and so on; manyCodes(2) gives two entries
// separated by one comma.
QByteArray manyCodes(int count)
{
    QByteArray bytes = "{\"version\": 1, \"codes\": [";
    for (int i = 0; i < count; ++i)
        bytes += (i ? "," : "") + QByteArray("{\"name\": \"c") + QByteArray::number(i) + "\", \"kind\": \"dtmf\", \"code\": \"123\"}";
    return bytes + "]}";
}

const QByteArray kTwoCodes = R"({"version": 1, "codes": [
    {"name": "Office", "kind": "dtmf", "code": "0049301234567"},
    {"name": "Fire station", "kind": "selcall", "standard": "zvei1", "code": "12345", "twice": true}]})";

// Adds a HostileFile parameter to the SavedCodesTest fixture, keeping its folder, path() and
// backups().
class HostileCodesFile : public SavedCodesTest, public ::testing::WithParamInterface<HostileFile> {};

} // namespace

TEST_P(HostileCodesFile, EndsAtOnceAndKeepsWhatItCan)
{
    GetParam().make(path());
    SavedCodesFile file(path());
    for (int load = 0; load < 3; ++load) {
        // The load runs on another thread, so one that never returns, on a pipe with no writer for
        // example, fails after 20 s instead of hanging the whole run.
        auto loading = std::async(std::launch::async, [&file] { return file.load(); });
        ASSERT_EQ(loading.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the load blocks";
        EXPECT_EQ(loading.get().size(), GetParam().codesKept);
        if (*GetParam().told) {
            ASSERT_EQ(file.problems.size(), 1);
            EXPECT_TRUE(file.problems[0].contains(QString::fromUtf8(GetParam().told))) << file.problems[0].toStdString();
        } else {
            EXPECT_TRUE(file.problems.isEmpty()) << file.problems.join(QLatin1Char('\n')).toStdString();
        }
    }
    // Three loads of the same damaged content leave one backup, not three.
    EXPECT_EQ(backups().size(), GetParam().backupsAfterThreeLoads);
    SavedCode fresh = office;
    fresh.name = QStringLiteral("Someone new");
    EXPECT_EQ(file.save(fresh), GetParam().saveAllowed);
    if (GetParam().saveAllowed) {
        const std::vector<SavedCode> after = SavedCodesFile(path()).load();
        // A save keeps the codes read plus the new one, capped at kMostCodes; for LinkToFile that
        // is 2 + 1 = 3.
        EXPECT_EQ(after.size(), std::min<size_t>(GetParam().codesKept + 1, SavedCodesJson::kMostCodes))
            << "a save keeps every code that was read";
    }
}

INSTANTIATE_TEST_SUITE_P(
    SavedCodesTest, HostileCodesFile,
    ::testing::Values(
        HostileFile{"LinkToDevice", [](const QString& p) { QFile::link(QStringLiteral("/dev/zero"), p); }, 0,
                    "it is a device, not a file", 0, false},
        HostileFile{"Pipe", [](const QString& p) { mkfifo(QFile::encodeName(p).constData(), 0600); }, 0,
                    "it is a pipe, not a file", 0, false},
        HostileFile{"Socket",
                    [](const QString& p) {
                        // Binding a Unix socket leaves a socket entry at the path after the
                        // descriptor is closed; strncpy leaves the last byte of the
                        // zero-initialised address as its terminator.
                        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                        sockaddr_un address{};
                        address.sun_family = AF_UNIX;
                        std::strncpy(address.sun_path, QFile::encodeName(p).constData(), sizeof address.sun_path - 1);
                        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
                        close(fd);
                    },
                    0, "it is a socket, not a file", 0, false},
        HostileFile{"Folder", [](const QString& p) { QDir().mkpath(p); }, 0, "it is a folder, not a file", 0, false},
        HostileFile{"LinkToFile",
                    [](const QString& p) {
                        // The link to a regular file is followed: both codes load, nothing is
                        // reported and a save is allowed.
                        writeFile(p + QStringLiteral(".real"), kTwoCodes);
                        QFile::link(p + QStringLiteral(".real"), p);
                    },
                    2, "", 0, true},
        HostileFile{"Huge", [](const QString& p) { QFile f(p); f.open(QIODevice::WriteOnly); f.resize(65 << 20); }, 0,
                    "larger than 64 MB", 1, true},
        HostileFile{"DeeplyNested", [](const QString& p) { writeFile(p, "{\"codes\": [" + QByteArray(100000, '[')); }, 0,
                    "1 of its entries could not be read", 1, true},
        HostileFile{"BeyondTheLimit", [](const QString& p) { writeFile(p, manyCodes(SavedCodesJson::kMostCodes + 5)); },
                    SavedCodesJson::kMostCodes, "5 codes beyond the limit of 100000 were not loaded", 1, false},
        HostileFile{"BadByteInOneName",
                    [](const QString& p) {
                        // The replaced bytes are not valid UTF-8, so only that entry is lost and
                        // the other code still loads.
                        QByteArray bytes = kTwoCodes;
                        bytes.replace("Office", "Off\xff\xfe");
                        writeFile(p, bytes);
                    },
                    1, "1 of its entries could not be read", 1, true},
        HostileFile{"CutOff", [](const QString& p) { writeFile(p, kTwoCodes.left(kTwoCodes.indexOf("Fire") + 2)); }, 1,
                    "1 of its entries could not be read", 1, true},
        HostileFile{"CodesNotAList", [](const QString& p) { writeFile(p, R"({"version": 1, "codes": {"name": "x"}})"); }, 0,
                    "its \"codes\" is not a list", 1, true},
        HostileFile{"WrongTypes",
                    [](const QString& p) {
                        // This file has no version key and mixes a numeric name, a bare string and
                        // null with one good entry, which still loads.
                        writeFile(p, R"({"codes": [{"name": 7, "kind": "dtmf", "code": "1"}, "x",
                                    {"name": "Office", "kind": "dtmf", "code": "0049301234567"}, null]})");
                    },
                    1, "3 of its entries could not be read", 1, true}),
    [](const ::testing::TestParamInfo<HostileFile>& info) { return std::string(info.param.name); });

// Each distinct damaged content is kept once; beyond three, the oldest copies go, and the line
// names the one given up.
TEST_F(SavedCodesTest, BackupsStayFewAndNamed)
{
    QStringList lines;
    for (int i = 0; i < 5; ++i) {
        // Each round writes different damaged bytes, so each load sees new content and makes its
        // own backup.
        write("{\"codes\": [damaged " + QByteArray::number(i));
        SavedCodesFile file(path());
        file.load();
        ASSERT_EQ(file.problems.size(), 1);
        lines << file.problems[0];
        QThread::msleep(2); // a new stamp for each copy
    }
    // Five distinct damaged contents leave only kKept copies, since the oldest are removed as new
    // ones arrive.
    EXPECT_EQ(backups().size(), DamagedFileBackups::kKept);
    EXPECT_FALSE(lines[2].contains(QStringLiteral("older copies removed")));
    // Takes the file name of the first backup from the first line, the text after "kept as " up to
    // the first ";", last path part, and expects the fourth line to report that file removed; the
    // third line reports no removal, so removal starts with the fourth copy.
    EXPECT_TRUE(lines[3].contains(QStringLiteral("older copies removed: %1").arg(QDir(folder.path()).filePath(lines[0].section(QStringLiteral("kept as "), 1).section(QLatin1Char(';'), 0, 0).section(QLatin1Char('/'), -1)))))
        << lines[3].toStdString();
}
