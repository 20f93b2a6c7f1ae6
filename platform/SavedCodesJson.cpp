/*
 * Turns the saved codes into JSON text and back. write builds an indented object holding a version
 * and the list. parse first tries Qt's parser on the whole text; when that fails, salvage walks
 * the "codes" list by hand, using objectEnd to cut each entry out and parse it alone. Both paths
 * hand every entry to one Collector, which checks it with fromJson, keeps the first of each name
 * and counts damaged and over-limit entries in the Read it fills.
 */
#include "SavedCodesJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

namespace {

constexpr int kVersion = 1;

QJsonObject toJson(const SavedCode& code)
{
    // Name and code are always written; standard and twice only for selcall, so a dtmf entry read
    // back gets an empty standard and false.
    QJsonObject object{{QStringLiteral("name"), code.name}, {QStringLiteral("code"), code.code}};
    if (code.kind == SavedCode::Kind::Selcall) {
        object.insert(QStringLiteral("kind"), QStringLiteral("selcall"));
        object.insert(QStringLiteral("standard"), code.standard);
        object.insert(QStringLiteral("twice"), code.twice);
    } else {
        object.insert(QStringLiteral("kind"), QStringLiteral("dtmf"));
    }
    return object;
}

bool fromJson(const QJsonValue& value, SavedCode& code)
{
    const QJsonObject object = value.toObject();
    const QString kind = object.value(QStringLiteral("kind")).toString();
    code.name = object.value(QStringLiteral("name")).toString();
    code.code = object.value(QStringLiteral("code")).toString();
    code.standard = object.value(QStringLiteral("standard")).toString();
    code.twice = object.value(QStringLiteral("twice")).toBool();
    // Any kind but "selcall" is set to Dtmf here; the check below still rejects kinds that are
    // neither.
    code.kind = kind == QLatin1String("selcall") ? SavedCode::Kind::Selcall : SavedCode::Kind::Dtmf;
    const bool known = kind == QLatin1String("dtmf") || (kind == QLatin1String("selcall") && !code.standard.isEmpty());
    // A value that is not an object reads as an empty object, so its fields come out empty before
    // this rejects it.
    return value.isObject() && known && !code.name.trimmed().isEmpty() && !code.code.isEmpty();
}

// Gathers entries in order: the first of a name wins, and the count stops at the limit.
class Collector {
public:
    explicit Collector(SavedCodesJson::Read& read)
        : read_(read)
    {
    }
    void take(const QJsonValue& value)
    {
        SavedCode code;
        // A repeated name counts as damaged, not beyond; a bad entry is still counted damaged
        // after the limit is reached.
        if (!fromJson(value, code) || names_.contains(code.name)) {
            ++read_.damaged;
        } else if (static_cast<int>(read_.codes.size()) >= SavedCodesJson::kMostCodes) {
            ++read_.beyond;
        } else {
            names_.insert(code.name);
            read_.codes.push_back(std::move(code));
        }
    }

private:
    SavedCodesJson::Read& read_;
    QSet<QString> names_;
};

qsizetype skipSpace(const QByteArray& bytes, qsizetype at)
{
    while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\n' || bytes[at] == '\r' || bytes[at] == '\t'))
        ++at;
    return at;
}

// Where the object that opens at `at` closes, past the '}'; -1 when the text ends first.
qsizetype objectEnd(const QByteArray& bytes, qsizetype at)
{
    // Braces and brackets share one depth, and quoted text is skipped, so in {"n":"a}"} the '}'
    // inside the string is ignored and the end is past the last '}'.
    int depth = 0;
    bool inString = false;
    for (; at < bytes.size(); ++at) {
        const char c = bytes[at];
        if (inString) {
            // Steps over the escaped character, so \" does not close the string.
            if (c == '\\')
                ++at;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if ((c == '}' || c == ']') && --depth == 0) {
            return at + 1;
        }
    }
    return -1;
}

// The file did not parse as a whole: each entry of the list is read on its own, so a bad byte
// or a lost comma costs one entry, and a cut-off file keeps what came before the cut.
bool salvage(const QByteArray& bytes, Collector& collector, SavedCodesJson::Read& read)
{
    const qsizetype key = bytes.indexOf("\"codes\"");
    // 7 is the length of "codes" with its quotes; only the first such key in the text is looked
    // at.
    qsizetype at = key < 0 ? -1 : skipSpace(bytes, key + 7);
    if (at < 0 || at >= bytes.size() || bytes[at] != ':')
        return false;
    at = skipSpace(bytes, at + 1);
    if (at >= bytes.size() || bytes[at] != '[')
        return false;
    for (++at; at < bytes.size();) {
        at = skipSpace(bytes, at);
        if (at >= bytes.size() || bytes[at] == ']')
            break;
        if (bytes[at] == ',') {
            ++at;
            continue;
        }
        // One stretch of stray bytes counts as one damaged entry, however long it is.
        if (bytes[at] != '{') { // not an entry: skip to the next one
            ++read.damaged;
            const qsizetype next = bytes.indexOf('{', at);
            at = next < 0 ? bytes.size() : next;
            continue;
        }
        const qsizetype end = objectEnd(bytes, at);
        // With no closing brace the rest of the text is parsed; a cut-off entry fails there, is
        // counted damaged, and the loop ends.
        const QJsonDocument entry = QJsonDocument::fromJson(bytes.mid(at, end < 0 ? -1 : end - at));
        entry.isObject() ? collector.take(entry.object()) : void(++read.damaged);
        if (end < 0)
            break;
        at = end;
    }
    return true;
}

} // namespace

SavedCodesJson::Read SavedCodesJson::parse(const QByteArray& bytes)
{
    Read read;
    Collector collector(read);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        // False only when no "codes": [ could be found; then Qt's own error text becomes the
        // reason.
        if (!salvage(bytes, collector, read))
            read.unreadable = error.errorString();
        else if (read.damaged == 0)
            read.damaged = 1; // what broke the file lay between the entries
        return read;
    }
    // For a non-object document object() is empty, so codes is undefined; isObject is tested first
    // so the message names the real cause.
    const QJsonValue codes = document.object().value(QStringLiteral("codes"));
    if (!document.isObject()) {
        read.unreadable = QStringLiteral("not a JSON object");
    } else if (!codes.isArray()) {
        read.unreadable = codes.isUndefined() ? QStringLiteral("it has no list of codes") : QStringLiteral("its \"codes\" is not a list");
    } else {
        for (const QJsonValue& value : codes.toArray())
            collector.take(value);
    }
    return read;
}

QByteArray SavedCodesJson::write(const std::vector<SavedCode>& codes)
{
    QJsonArray array;
    for (const SavedCode& code : codes)
        array.append(toJson(code));
    // The version is always written, though parse never reads it.
    return QJsonDocument(QJsonObject{{QStringLiteral("version"), kVersion}, {QStringLiteral("codes"), array}})
        .toJson(QJsonDocument::Indented);
}
