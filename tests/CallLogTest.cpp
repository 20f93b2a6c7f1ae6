#include "CallLogFile.h"
#include "DtmfStrings.h"
#include "ListenSettings.h"
#include "LogCapture.h"
#include "MemorySettingsStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

HeardCall call(qint64 atMs, const char* kind, const char* code, const char* standard = "", int ms = 70)
{
    return {atMs, QString::fromLatin1(kind), QString::fromLatin1(standard), QString::fromLatin1(code), ms, {}, {}};
}

HeardCall sent(HeardCall call, const char* how, const QString& heard = {})
{
    call.sent = QString::fromLatin1(how);
    call.heard = heard;
    return call;
}

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class CallLogTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    QString path = folder.filePath(QStringLiteral("Sonaro/calls.jsonl"));
};

} // namespace

// Each kind goes to its line and back unchanged, in the order heard, into a folder made for it;
// so do calls sent and heard back, with what was heard instead in the window's language.
TEST_F(CallLogTest, EveryKindRoundTripsInOrder)
{
    const std::vector<HeardCall> calls{call(1765620271205, "dtmf", "0049301234567", "", 1820),
                                       call(1765620273870, "selcall", "11233", "zvei1", 350),
                                       call(1765620280112, "tone", "1750", "", 2010),
                                       sent(call(1765620281000, "dtmf", "1234", "", 640), HeardCall::kVerified),
                                       sent(call(1765620282000, "selcall", "21534", "ccir", 700), HeardCall::kNotVerified,
                                            QStringLiteral("Nicht wie gesendet gehört: \"2153\"")),
                                       sent(call(1765620283000, "dtmf", "1", "", 40), HeardCall::kNotChecked,
                                            QStringLiteral("cannot open Monitor of Null Output"))};
    CallLogFile log(path);
    QString error;
    for (const HeardCall& heard : calls)
        ASSERT_TRUE(log.append(heard, error)) << error.toStdString();
    int skipped = -1;
    EXPECT_EQ(log.load(&skipped), calls);
    EXPECT_EQ(skipped, 0);
    EXPECT_EQ(CallLogFile::jsonLine(calls[1]),
              QStringLiteral(R"({"at":"2025-12-13T10:04:33.870Z","code":"11233","kind":"selcall","ms":350,"standard":"zvei1"})"));
    EXPECT_EQ(CallLogFile::jsonLine(calls[2]), QStringLiteral(R"({"at":"2025-12-13T10:04:40.112Z","hz":1750,"kind":"tone","ms":2010})"));
    EXPECT_EQ(CallLogFile::jsonLine(calls[3]),
              QStringLiteral(R"({"at":"2025-12-13T10:04:41.000Z","key":"1234","kind":"dtmf","ms":640,"sent":"verified"})"));
}

// A damaged line, a half-written last line or a line of another shape is skipped and counted;
// every call around it is kept.
TEST_F(CallLogTest, DamagedLinesLoseNoOtherCall)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(CallLogFile::jsonLine(call(1000, "dtmf", "5")).toUtf8() + "\n");
    file.write("{\"at\": \"yesterday\", \"kind\": \"dtmf\", \"key\": \"5\", \"ms\": 70}\n");
    file.write("[1, 2, 3]\n\n");
    file.write("{\"at\": \"2025-12-13T10:04:40.112Z\", \"kind\": \"dtmf\", \"key\": \"5\", \"ms\": 70, \"sent\": \"maybe\"}\n");
    file.write(CallLogFile::jsonLine(call(2000, "tone", "2135", "", 400)).toUtf8() + "\n");
    file.write("{\"at\": \"2025-12-13T10:04:40.112Z\", \"kind\": \"selc");
    file.close();
    int skipped = 0;
    EXPECT_EQ(CallLogFile(path).load(&skipped), (std::vector<HeardCall>{call(1000, "dtmf", "5"), call(2000, "tone", "2135", "", 400)}));
    EXPECT_EQ(skipped, 4);
}

// Past its bound the log keeps its newest calls, in order, in half the bound, and stays readable.
TEST_F(CallLogTest, IsBoundedAndKeepsTheNewest)
{
    const qint64 bound = 4096;
    CallLogFile log(path, bound);
    QString error;
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(log.append(call(1000 + i, "dtmf", "5"), error)) << error.toStdString();
    EXPECT_LE(QFileInfo(path).size(), bound);
    int skipped = -1;
    const std::vector<HeardCall> kept = log.load(&skipped);
    EXPECT_EQ(skipped, 0);
    ASSERT_GT(kept.size(), 10u);
    EXPECT_EQ(kept.back().atMs, 1199);
    for (size_t i = 1; i < kept.size(); ++i)
        EXPECT_EQ(kept[i].atMs, kept[i - 1].atMs + 1) << "the newest, in a row, in order";
}

// A folder, or a device, in the log's place is never written to and is said.
TEST_F(CallLogTest, SomethingElseInItsPlaceIsNotWritten)
{
    QDir().mkpath(path);
    QString error;
    EXPECT_FALSE(CallLogFile(path).append(call(1, "dtmf", "1"), error));
    EXPECT_TRUE(error.contains(QStringLiteral("not a file"))) << error.toStdString();
    EXPECT_TRUE(CallLogFile(path).load().empty());
    EXPECT_FALSE(CallLogFile(QStringLiteral("/dev/null")).append(call(1, "dtmf", "1"), error));
}

// The export is quoted where a field needs it, and a saved name a spreadsheet would run as a
// formula stays text.
TEST_F(CallLogTest, CsvQuotesAndKeepsFormulasText)
{
    const std::vector<HeardCall> calls{call(0, "selcall", "12345", "zvei1", 350), call(0, "dtmf", "*31#"),
                                       sent(call(0, "dtmf", "12", "", 200), HeardCall::kNotVerified, QStringLiteral("heard 1, 2"))};
    const auto names = [](const HeardCall& heard) {
        return heard.kind == QLatin1String("selcall") ? QStringLiteral("Fire \"North\", gate 2") : QStringLiteral("=HYPERLINK(\"x\")");
    };
    const QStringList lines = CallLogFile::csv(calls, names).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5); // the header, three rows, and the last line's end
    EXPECT_EQ(lines[0], QStringLiteral("time,kind,standard,code,ms,name,sent,heard"));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(",selcall,zvei1,12345,350,\"Fire \"\"North\"\", gate 2\",,"))) << lines[1].toStdString();
    EXPECT_TRUE(lines[2].endsWith(QStringLiteral(",dtmf,,*31#,70,\"'=HYPERLINK(\"\"x\"\")\",,"))) << lines[2].toStdString();
    EXPECT_TRUE(lines[3].endsWith(QStringLiteral(",dtmf,,12,200,\"'=HYPERLINK(\"\"x\"\")\",not verified,\"heard 1, 2\""))) << lines[3].toStdString();
    const QString out = folder.filePath(QStringLiteral("calls.csv"));
    QString error;
    ASSERT_TRUE(CallLogFile::writeCsv(out, CallLogFile::csv(calls, names), error));
    EXPECT_EQ(QString::fromUtf8(contents(out)), CallLogFile::csv(calls, names));
}

namespace {

DetectedEvent key(const char* which, double start)
{
    DetectedEvent event;
    event.key = which;
    event.start = start;
    event.seconds = 0.07;
    return event;
}

} // namespace

// Keys close together make one string, timed from its first tone to its last; a pause longer
// than the gap, another kind of call, or the end of the input ends it.
TEST(DtmfStrings, JoinKeysHeardCloseTogether)
{
    DtmfStrings strings;
    std::vector<DetectedEvent> out;
    for (const DetectedEvent& event : {key("0", 1.0), key("4", 1.14), key("9", 2.6)})
        strings.take(event, out);
    strings.heardUntil(4.0, out);
    EXPECT_TRUE(out.empty()) << "the last key ended 1.33 s ago";
    strings.heardUntil(4.2, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].key, "049");
    EXPECT_DOUBLE_EQ(out[0].start, 1.0);
    EXPECT_NEAR(out[0].seconds, 1.67, 1e-9);

    out.clear();
    strings.take(key("1", 10.0), out);
    strings.take(key("2", 11.6), out); // 1.53 s after the 1 ended
    DetectedEvent code;
    code.kind = DetectedEvent::Kind::Selcall;
    code.code = "12345";
    code.start = 11.8;
    strings.take(code, out);
    strings.take(key("3", 12.5), out);
    strings.finish(out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_EQ(out[0].key, "1");
    EXPECT_EQ(out[1].key, "2");
    EXPECT_EQ(out[2].code, "12345");
    EXPECT_EQ(out[3].key, "3");
}

// Never chosen: ZVEI-1. Chosen: as chosen, none included; a name the table does not know is left
// out with a line, the rest kept.
TEST(ListenSettings, RoundTripAndUnknownStandards)
{
    MemorySettingsStore store;
    EXPECT_EQ(ListenSettings::load(store).standards, std::vector<std::string>{"zvei1"});
    ListenSettings chosen;
    chosen.inputDevice = "Monitor of Radio";
    chosen.standards = {"ccir1", "eia"};
    chosen.mqtt = "127.0.0.1:1883/sonaro/calls";
    chosen.save(store);
    const ListenSettings loaded = ListenSettings::load(store);
    EXPECT_EQ(loaded.inputDevice, chosen.inputDevice);
    EXPECT_EQ(loaded.standards, chosen.standards);
    EXPECT_EQ(loaded.mqtt, chosen.mqtt);

    chosen.standards.clear();
    chosen.save(store);
    EXPECT_TRUE(ListenSettings::load(store).standards.empty());

    LogCapture log;
    store.setStringValue(ListenSettings::kStandardsKey, "zvei2,klingon,ccir1");
    EXPECT_EQ(ListenSettings::load(store).standards, (std::vector<std::string>{"zvei2", "ccir1"}));
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_NE(log.lines()[0].find("'klingon'"), std::string::npos);
}
