#include "LogCapture.h"
#include "VCardReader.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <QFile>

#include <chrono>

namespace {

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(SONARO_FIXTURES "/vcards/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Phone {
    const char* number;
    const char* label;
};

void expectPhones(const ContactCard& card, std::vector<Phone> phones)
{
    ASSERT_EQ(card.phones.size(), phones.size()) << card.name.toStdString();
    for (size_t i = 0; i < phones.size(); ++i) {
        EXPECT_EQ(card.phones[i].number.toStdString(), phones[i].number);
        EXPECT_EQ(card.phones[i].label.toStdString(), phones[i].label);
    }
}

} // namespace

// Quoted-printable names broken over lines, and a custom label in parentheses, as phones export 2.1.
TEST(VCardReader, Version21QuotedPrintableAndCustomLabel)
{
    const auto cards = VCardReader::readAll(fixture("v21-quoted-printable.vcf"));
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].name, QStringLiteral("Jörg Müller, Wehrführer der Freiwilligen Feuerwehr"));
    expectPhones(cards[0], {{"+49 170 1234567", "Mobile"}, {"+49 (30) 123-45", "Büro"}});
}

TEST(VCardReader, Version30FoldedLinesAndGroupedLabels)
{
    const auto cards = VCardReader::readAll(fixture("v30-folded-item.vcf"));
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].name, QStringLiteral("Anna Schmidt"));
    expectPhones(cards[0], {{"+49 89 555", "Funk"}, {"030 1234", "Home"}});
}

TEST(VCardReader, Version40TelUrisLoseTheSchemeAndKeepTheExtension)
{
    const auto cards = VCardReader::readAll(fixture("v40-tel-uri.vcf"));
    ASSERT_EQ(cards.size(), 1u);
    expectPhones(cards[0], {{"+1-555-555-5555,5555", "Work"}, {"+49-171-2345678", "Mobile"}});
}

TEST(VCardReader, EveryCardOfAFileWithTheBestNameItHas)
{
    const auto cards = VCardReader::readAll(fixture("several.vcf"));
    ASSERT_EQ(cards.size(), 4u);
    EXPECT_EQ(cards[0].name, QStringLiteral("Anna"));
    EXPECT_EQ(cards[1].name, QStringLiteral("Leitstelle Nord"));
    EXPECT_EQ(cards[2].name, QStringLiteral("Fritz"));
    expectPhones(cards[2], {{"*31#0301234", "Work"}});
    EXPECT_TRUE(cards[3].phones.empty());
}

// Damaged input is skipped with log lines, and never aborts, not even where every GLib warning
// is made fatal (G_DEBUG=fatal-warnings).
TEST(VCardReader, DamagedInputIsSkippedNeverFatal)
{
    EXPECT_EXIT(
        {
            g_log_set_always_fatal(GLogLevelFlags(G_LOG_FATAL_MASK | G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL));
            LogCapture log;
            const QByteArray truncated = "BEGIN:VCARD\nVERSION:3.0\nFN:Half\nTEL:0301";
            const QByteArray garbage = "\x01\x02 BEGIN:VCARD\n;;;:::\n\xff\xfe((((\nTEL;X-A(B:1\nEND:VCARD\n";
            const QByteArray withNul = QByteArray("BEGIN:VCARD\nVERSION:3.0\nFN:N\0ul\nTEL:110\nEND:VCARD\n", 46);
            const auto half = VCardReader::readAll(truncated);
            VCardReader::readAll(garbage);
            const auto nul = VCardReader::readAll(withNul);
            const bool ok = half.size() == 1 && half[0].name == QStringLiteral("Half") && nul.size() == 1
                && nul[0].phones.size() == 1 && !log.lines().empty();
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(VCardReader, TenMegabytePhotoIsPassedOver)
{
    QByteArray card = "BEGIN:VCARD\nVERSION:3.0\nFN:Big Photo\nPHOTO;ENCODING=b;TYPE=JPEG:";
    card += QByteArray(10 * 1024 * 1024, 'A');
    card += "\n  AAAA\nTEL;TYPE=CELL:0171 999\nEND:VCARD\n";
    const auto cards = VCardReader::readAll(card);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].name, QStringLiteral("Big Photo"));
    expectPhones(cards[0], {{"0171 999", "Mobile"}});
}

TEST(VCardReader, NothingButText)
{
    EXPECT_TRUE(VCardReader::readAll("").empty());
    EXPECT_TRUE(VCardReader::readAll("hello\nworld\n").empty());
    EXPECT_FALSE(VCardReader::readCard("no card here"));
}
