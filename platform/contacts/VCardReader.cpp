#include "VCardReader.h"

// libebook's headers use names that Qt defines as keywords; they come first.
#include <libebook-contacts/libebook-contacts.h>

#include "Log.h"

#include <QByteArrayList>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QUtf8StringView>

#include <cctype>
#include <cstring>
#include <mutex>

namespace {

constexpr char kLogDomain[] = "libebook-contacts";

void logParserComplaint(const gchar*, GLogLevelFlags, const gchar* message, gpointer)
{
    Log::line("Skipped a damaged part of a contact card: %s", message);
}

// The parser's warnings about bad input become our log lines, and are never fatal, even where
// G_DEBUG=fatal-warnings makes every other warning so.
gboolean fatalUnlessFromTheParser(const gchar* domain, GLogLevelFlags, const gchar*, gpointer)
{
    return !(domain && std::strcmp(domain, kLogDomain) == 0);
}

void quietenParser()
{
    static std::once_flag once;
    std::call_once(once, [] {
        g_log_set_handler(kLogDomain, GLogLevelFlags(G_LOG_LEVEL_MASK | G_LOG_FLAG_FATAL | G_LOG_FLAG_RECURSION),
                          &logParserComplaint, nullptr);
        g_test_log_set_fatal_handler(&fatalUnlessFromTheParser, nullptr);
    });
}

QByteArray propertyName(const QByteArray& line)
{
    int end = 0;
    while (end < line.size() && line[end] != ':' && line[end] != ';')
        ++end;
    QByteArray name = line.left(end).trimmed().toUpper();
    const int dot = name.lastIndexOf('.');
    return dot >= 0 ? name.mid(dot + 1) : name; // "item1.TEL" is a TEL
}

// Whether the part before the value is what the parser expects: a name, perhaps a group, and
// parameters (whose values may be any UTF-8). The parser's own error paths leak, so damaged
// lines never reach it.
bool isWellFormedProperty(const QByteArray& line)
{
    bool quoted = false;
    for (int i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ':') {
            return i > 0;
        } else if (!quoted && static_cast<unsigned char>(c) < 0x80 && !(std::isalnum(static_cast<unsigned char>(c)) || std::strchr("-_.;=, /", c))) {
            return false;
        }
    }
    return false;
}

bool isHeavy(const QByteArray& name)
{
    return name == "PHOTO" || name == "LOGO" || name == "SOUND" || name == "KEY";
}

// "TEL;X-CUSTOM(CHARSET=UTF-8,ENCODING=QUOTED-PRINTABLE,=4D=6F):..." as written by phones: the
// parser stops at the parenthesis and loses the number. The label is decoded and kept.
QByteArray withPlainCustomLabel(const QByteArray& line)
{
    const int open = line.indexOf('(');
    const int colon = line.indexOf(':');
    if (open < 0 || colon < 0 || open > colon)
        return line;
    const int close = line.indexOf(')', open);
    if (close < 0 || close > colon)
        return line;
    const QByteArrayList parts = line.mid(open + 1, close - open - 1).split(',');
    QByteArray label = parts.isEmpty() ? QByteArray() : parts.last();
    if (line.mid(open, close - open).toUpper().contains("QUOTED-PRINTABLE")) {
        QByteArray decoded;
        for (int i = 0; i < label.size(); ++i) {
            if (label[i] == '=' && i + 2 < label.size()) {
                bool ok = false;
                const int byte = label.mid(i + 1, 2).toInt(&ok, 16);
                if (ok) {
                    decoded += char(byte);
                    i += 2;
                    continue;
                }
            }
            decoded += label[i];
        }
        label = decoded;
    }
    label.replace(';', ' ').replace(':', ' ').replace(',', ' ');
    const int paramStart = line.lastIndexOf(';', open);
    return line.left(paramStart < 0 ? open : paramStart) + ";X-LABEL=" + label.trimmed() + line.mid(colon);
}

QString labelForTypes(const QStringList& types)
{
    const struct {
        const char* type;
        const char* label;
    } known[] = {{"CELL", "Mobile"}, {"HOME", "Home"}, {"WORK", "Work"}, {"FAX", "Fax"},
                 {"PAGER", "Pager"}, {"CAR", "Car"},   {"MAIN", "Main"}, {"ISDN", "ISDN"}};
    for (const auto& entry : known) {
        if (types.contains(QString::fromLatin1(entry.type), Qt::CaseInsensitive))
            return QString::fromLatin1(entry.label);
    }
    return QStringLiteral("Phone");
}

QString text(const char* utf8)
{
    return utf8 ? QString::fromUtf8(utf8).trimmed() : QString();
}

} // namespace

QString VCardReader::numberFromTelUri(const QString& value)
{
    if (!value.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        return value;
    const QStringList parts = value.mid(4).split(QLatin1Char(';'));
    QString number = parts.first();
    for (const QString& part : parts.mid(1)) {
        if (part.startsWith(QLatin1String("ext="), Qt::CaseInsensitive))
            number += QLatin1Char(',') + part.mid(4);
    }
    return number;
}

QByteArray VCardReader::repaired(const QByteArray& card)
{
    QByteArray clean = card;
    clean.replace('\0', "");
    // Cards that are not UTF-8 are taken as Latin-1, which every byte is: no name is lost, and the
    // parser, which leaks on bytes that are not UTF-8, never sees one.
    if (!QUtf8StringView(clean).isValidUtf8())
        clean = QString::fromLatin1(clean).toUtf8();
    const QList<QByteArray> lines = clean.replace("\r\n", "\n").split('\n');
    QByteArray out;
    bool skipping = false;
    for (int i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        const bool folded = !line.isEmpty() && (line[0] == ' ' || line[0] == '\t');
        if (folded) {
            if (!skipping)
                out += line + "\r\n";
            continue;
        }
        const QByteArray name = propertyName(line);
        if (name == "TEL")
            line = withPlainCustomLabel(line);
        skipping = isHeavy(name) || !isWellFormedProperty(line);
        if (skipping) {
            if (!isHeavy(name) && !line.trimmed().isEmpty())
                Log::line("Skipped a damaged line of a contact card: %s", line.left(60).constData());
            continue;
        }
        // A quoted-printable value goes on after a line that ends in "=".
        if (line.toUpper().contains("QUOTED-PRINTABLE")) {
            while (line.endsWith('=') && i + 1 < lines.size())
                line = line.chopped(1) + lines[++i];
        }
        out += line + "\r\n";
    }
    return out;
}

std::optional<ContactCard> VCardReader::readCard(const QByteArray& card)
{
    quietenParser();
    const QByteArray mended = repaired(card);
    if (!mended.toUpper().contains("BEGIN:VCARD"))
        return std::nullopt;
    EContact* contact = e_contact_new_from_vcard(mended.constData());
    if (!contact)
        return std::nullopt;
    ContactCard result;
    result.name = text(static_cast<const char*>(e_contact_get_const(contact, E_CONTACT_FULL_NAME)));
    if (result.name.isEmpty()) {
        if (auto* name = static_cast<EContactName*>(e_contact_get(contact, E_CONTACT_NAME))) {
            result.name = QStringList{text(name->prefixes), text(name->given), text(name->additional),
                                      text(name->family), text(name->suffixes)}
                              .filter(QRegularExpression(QStringLiteral("."))).join(QLatin1Char(' '));
            e_contact_name_free(name);
        }
    }
    if (result.name.isEmpty())
        result.name = text(static_cast<const char*>(e_contact_get_const(contact, E_CONTACT_ORG)));
    if (result.name.isEmpty())
        result.name = text(static_cast<const char*>(e_contact_get_const(contact, E_CONTACT_NICKNAME)));

    GList* attributes = e_vcard_get_attributes(E_VCARD(contact));
    for (GList* item = attributes; item; item = item->next) {
        auto* attribute = static_cast<EVCardAttribute*>(item->data);
        if (g_ascii_strcasecmp(e_vcard_attribute_get_name(attribute), "TEL") != 0)
            continue;
        QStringList values;
        for (GList* value = e_vcard_attribute_get_values(attribute); value; value = value->next)
            values << QString::fromUtf8(static_cast<const char*>(value->data));
        const QString number = numberFromTelUri(values.join(QLatin1Char(';'))).trimmed();
        if (number.isEmpty())
            continue;
        QStringList types;
        QString label;
        for (GList* param = e_vcard_attribute_get_params(attribute); param; param = param->next) {
            auto* parameter = static_cast<EVCardAttributeParam*>(param->data);
            const QString name = QString::fromUtf8(e_vcard_attribute_param_get_name(parameter)).toUpper();
            for (GList* value = e_vcard_attribute_param_get_values(parameter); value; value = value->next) {
                const QString v = QString::fromUtf8(static_cast<const char*>(value->data));
                if (name == QLatin1String("TYPE"))
                    types << v.split(QLatin1Char(','));
                else if (name == QLatin1String("X-LABEL"))
                    label = v;
                else if (!name.startsWith(QLatin1String("X-")) && name != QLatin1String("VALUE") && name != QLatin1String("PREF"))
                    types << name; // vCard 2.1 writes bare types: TEL;CELL
            }
        }
        // Apple and Android name a number in a grouped X-ABLabel: item1.TEL with item1.X-ABLabel.
        if (const char* group = e_vcard_attribute_get_group(attribute); group && label.isEmpty()) {
            for (GList* other = attributes; other; other = other->next) {
                auto* sibling = static_cast<EVCardAttribute*>(other->data);
                const char* siblingGroup = e_vcard_attribute_get_group(sibling);
                if (siblingGroup && g_ascii_strcasecmp(siblingGroup, group) == 0
                    && g_ascii_strcasecmp(e_vcard_attribute_get_name(sibling), "X-ABLABEL") == 0) {
                    char* value = e_vcard_attribute_get_value(sibling);
                    label = text(value).remove(QStringLiteral("_$!<")).remove(QStringLiteral(">!$_"));
                    g_free(value);
                }
            }
        }
        result.phones.push_back({number, label.isEmpty() ? labelForTypes(types) : label});
    }
    g_object_unref(contact);
    return result;
}

std::vector<ContactCard> VCardReader::readAll(const QByteArray& text)
{
    // The parser keeps only the first card of a text, so the cards are taken apart first.
    std::vector<ContactCard> cards;
    QByteArray current;
    bool inside = false;
    for (const QByteArray& rawLine : QByteArray(text).replace("\r\n", "\n").split('\n')) {
        const QByteArray line = rawLine.trimmed().toUpper();
        if (line == "BEGIN:VCARD") {
            if (inside && !current.isEmpty()) // an unfinished card before this one
                if (auto card = readCard(current))
                    cards.push_back(std::move(*card));
            current = rawLine + '\n';
            inside = true;
        } else if (inside) {
            current += rawLine + '\n';
            if (line == "END:VCARD") {
                if (auto card = readCard(current))
                    cards.push_back(std::move(*card));
                current.clear();
                inside = false;
            }
        }
    }
    if (inside && !current.isEmpty())
        if (auto card = readCard(current))
            cards.push_back(std::move(*card));
    return cards;
}
