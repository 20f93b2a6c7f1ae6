/*
 * Tests reading contact cards from disk: folders searched with their subfolders, single export
 * files holding several cards, missing paths and the default folder. Helpers write vCard 3.0 text
 * into a temporary directory and reduce results to their names, so filtering and order are
 * compared in one check.
 */
#include "LogCapture.h"
#include "VCardDirectory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void write(const QString& path, const QByteArray& text)
{
    // Parent folders are made first so that paths like nested/deeper/b.vcard can be written; a
    // failed open ends only this helper, not the test.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray card(const char* name, const char* number)
{
    QByteArray text = QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:") + name + "\n";
    // An empty number leaves out the TEL line, which gives a card the readers drop.
    if (*number)
        text += QByteArray("TEL;TYPE=CELL:") + number + "\n";
    return text + "END:VCARD\n";
}

QStringList names(const std::vector<ContactCard>& cards)
{
    QStringList result;
    for (const ContactCard& c : cards)
        result << c.name;
    return result;
}

} // namespace

// One contact per file, in subfolders too; only .vcf and .vcard files; only people with a number.
TEST(VCardDirectory, ReadsTheFolderAndItsSubfolders)
{
    QTemporaryDir dir;
    write(dir.filePath("a.vcf"), card("Anna", "0171 1"));
    write(dir.filePath("nested/deeper/b.vcard"), card("Bernd", "0172 2"));
    write(dir.filePath("c.vcf"), card("Carla", ""));
    write(dir.filePath("notes.txt"), card("Dora", "0173 3"));
    write(dir.filePath("d.vcf"), "not a card at all");
    LogCapture log;
    // Carla has no number, notes.txt has the wrong extension and d.vcf holds no card, so only two
    // names remain, with Anna before Bernd.
    EXPECT_EQ(names(VCardDirectory::readFolder(dir.path())), (QStringList{"Anna", "Bernd"}));
}

TEST(VCardDirectory, MissingFolderIsEmpty)
{
    EXPECT_TRUE(VCardDirectory::readFolder(QStringLiteral("/nonexistent/kpeoplevcard")).empty());
}

TEST(VCardDirectory, ExportWithManyCards)
{
    QTemporaryDir dir;
    write(dir.filePath("export.vcf"), card("Anna", "1") + card("Bernd", "2") + card("Carla", "") + card("Dora", "4"));
    EXPECT_EQ(names(VCardDirectory::readFile(dir.filePath("export.vcf"))), (QStringList{"Anna", "Bernd", "Dora"}));
}

TEST(VCardDirectory, UnreadableFileIsALogLine)
{
    LogCapture log;
    EXPECT_TRUE(VCardDirectory::readFile(QStringLiteral("/nonexistent/export.vcf")).empty());
    ASSERT_EQ(log.lines().size(), 1u);
    // rfind with position 0 matches only at the start, so this checks the prefix while the
    // system's reason after it may vary.
    EXPECT_EQ(log.lines()[0].rfind("Cannot read /nonexistent/export.vcf: ", 0), 0u);
}

TEST(VCardDirectory, DefaultFolderFollowsXdgDataHome)
{
    EXPECT_TRUE(VCardDirectory::defaultPath().endsWith(QStringLiteral("/kpeoplevcard")));
}
