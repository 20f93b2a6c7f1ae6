/*
 * Tests the vCard text parser on fixture files of versions 2.1, 3.0 and 4.0, on damaged and
 * oversized input, and on the limits that bound its work. readAll returns the cards found, each
 * with a name and its numbers, and each number has a label. A second overload also fills a
 * VCardReadReport that counts damaged lines, cards cut short and cards left out past
 * kMostCardsPerFile. Damage is reported through the log, which LogCapture collects so that tests
 * can count its lines.
 */
#include "HostileVCards.h"
#include "LogCapture.h"
#include "VCardReader.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <glib.h>

#include <QFile>

#include <chrono>

namespace {

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(SONARO_FIXTURES "/vcards/") + QString::fromLatin1(name));
    // A missing fixture reads as empty text, so the test fails on its card count rather than on
    // the open.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Phone {
    const char* number;
    const char* label;
};

void expectPhones(const ContactCard& card, std::vector<Phone> phones)
{
    // Stopping on a size mismatch keeps the loop below from indexing past either list, and the
    // card's name tags the failure.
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
    // The fourth card is kept although it has no number: readAll keeps such cards, while
    // VCardDirectory::readFile drops them in its own tests.
    EXPECT_TRUE(cards[3].phones.empty());
}

// Damaged input is skipped with log lines, and never aborts, not even where every GLib warning
// is made fatal (G_DEBUG=fatal-warnings).
TEST(VCardReader, DamagedInputIsSkippedNeverFatal)
{
    // EXPECT_EXIT runs the block in a child process, so the fatal-warning setting stays out of the
    // test run; a GLib warning or critical there aborts the child instead of letting it exit with
    // code 0.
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
            // What was read, for the parent to compare: a failure shows all of it.
            std::fprintf(stderr, "cut short: %zu card(s), first '%s'; with NUL: %zu card(s), %zu number(s); %s\n",
                         half.size(), half.empty() ? "" : qPrintable(half[0].name), nul.size(),
                         nul.empty() ? size_t{0} : nul[0].phones.size(), log.lines().empty() ? "no log" : "logged");
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "cut short: 1 card\\(s\\), first 'Half'; with NUL: 1 card\\(s\\), 1 number\\(s\\); logged");
}

TEST(VCardReader, TenMegabytePhotoIsPassedOver)
{
    QByteArray card = "BEGIN:VCARD\nVERSION:3.0\nFN:Big Photo\nPHOTO;ENCODING=b;TYPE=JPEG:";
    card += QByteArray(10 * 1024 * 1024, 'A');
    // The indented line continues the photo's value, so the reader must pass over it and still
    // find the TEL line; TYPE=CELL gives the label Mobile, as in the fixture tests.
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
    // readCard's result tests false when the text holds no card.
    EXPECT_FALSE(VCardReader::readCard("no card here"));
}

// The shapes that once took quadratic time or unbounded memory are read within the limits: what
// is kept, and what the report says was cut. (Their times are measured in the benchmarks.)
TEST(VCardReader, HostileShapesAreReadWithinTheLimits)
{
    const struct {
        const char* name;
        QByteArray text;
        size_t cards;
        const char* firstName;
        size_t phones; // of the first card
        int cutShort;
        int leftOut;
    } cases[] = {
        {"grouped labels within the limits", HostileVCards::groupedLabels(200), 1, "Grouped", 200, 0, 0},
        // 500 properties: VERSION, FN and 249 numbers with their labels.
        {"grouped labels beyond the limits", HostileVCards::groupedLabels(16000), 1, "Grouped", 249, 1, 0},
        {"separators in a name", HostileVCards::separatorsInAName(100000), 1, "Semi", 1, 1, 0},
        {"separators in a type list", HostileVCards::separatorsInATypeList(10000), 1, "Types", 1, 1, 0},
        {"continuation flood", HostileVCards::continuationFlood(1000000), 1, "Flood", 1, 1, 0},
        {"one huge value", HostileVCards::hugeValue(10 * 1024 * 1024), 1, "Huge", 1, 1, 0},
        {"many cards", HostileVCards::manyCards(VCardReader::kMostCardsPerFile + 5000), VCardReader::kMostCardsPerFile,
         "Person", 1, 0, 5000},
    };
    for (const auto& c : cases) {
        VCardReadReport report;
        const std::vector<ContactCard> cards = VCardReader::readAll(c.text, report);
        // Every case expects at least one card, so once the count matches, cards[0] exists.
        // damagedLines stays 0 because each shape is well formed and only its size is cut.
        ASSERT_EQ(cards.size(), c.cards) << c.name;
        EXPECT_EQ(cards[0].name.toStdString(), c.firstName) << c.name;
        EXPECT_EQ(cards[0].phones.size(), c.phones) << c.name;
        EXPECT_EQ(report.cutShort, c.cutShort) << c.name;
        EXPECT_EQ(report.cardsLeftOut, c.leftOut) << c.name;
        EXPECT_EQ(report.damagedLines, 0) << c.name;
    }
}

TEST(VCardReader, GroupedLabelsNameTheirOwnNumbers)
{
    VCardReadReport report;
    const auto cards = VCardReader::readAll(HostileVCards::groupedLabels(200), report);
    ASSERT_EQ(cards.size(), 1u);
    ASSERT_EQ(cards[0].phones.size(), 200u);
    // The first, a middle and the last number are checked against their own label index, so a
    // label attached to a neighbour's number fails.
    for (const size_t i : {size_t{0}, size_t{7}, size_t{199}}) {
        EXPECT_EQ(cards[0].phones[i].number, QStringLiteral("+49 %1").arg(i));
        EXPECT_EQ(cards[0].phones[i].label, QStringLiteral("L%1").arg(i));
    }
    // A type list cut short keeps its number and the types before the cut.
    const auto typed = VCardReader::readAll(HostileVCards::separatorsInATypeList(10000), report);
    expectPhones(typed[0], {{"112", "Mobile"}});
}

// However much a file holds, the log gets one line for it.
TEST(VCardReader, OneLogLinePerText)
{
    LogCapture log;
    QByteArray text = HostileVCards::manyCards(VCardReader::kMostCardsPerFile + 10) + HostileVCards::hugeValue(100000);
    for (int i = 0; i < 50; ++i)
        text += "BEGIN:VCARD\r\n((((\r\nEND:VCARD\r\n";
    VCardReader::readAll(text);
    ASSERT_EQ(log.lines().size(), 1u);
    // The counts fit the text. 61 is the 10 cards past the limit, plus the huge-value card, plus
    // the 50 damaged cards. The (((( line in each damaged card is one damaged line.
    EXPECT_EQ(log.lines()[0], "Contact cards: 50 damaged lines skipped, 1 card cut short, 61 cards left out");
}
