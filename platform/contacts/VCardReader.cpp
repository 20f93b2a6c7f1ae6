#include "VCardReader.h"

// libebook's headers use names that Qt defines as keywords; they come first.
#include <libebook-contacts/libebook-contacts.h>

#include "GLibHandles.h"
#include "Log.h"

#include <QByteArrayList>
#include <QList>
#include <QRegularExpression>
#include <QStringList>
#include <QUtf8StringView>

#include <cctype>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace {

constexpr char kLogDomain[] = "libebook-contacts";

// The report of the card being parsed on this thread, if any.
thread_local VCardReadReport* currentReport = nullptr;

void logParserComplaint(const gchar*, GLogLevelFlags, const gchar* message, gpointer)
{
    if (currentReport)
        ++currentReport->damagedLines;
    else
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

QByteArray propertyName(QByteArrayView line)
{
    qsizetype end = 0;
    while (end < line.size() && line[end] != ':' && line[end] != ';')
        ++end;
    QByteArray name = line.first(end).trimmed().toByteArray().toUpper();
    const qsizetype dot = name.lastIndexOf('.');
    return dot >= 0 ? name.mid(dot + 1) : name; // "item1.TEL" is a TEL
}

bool isLine(QByteArrayView line, QByteArrayView what)
{
    const QByteArrayView trimmed = line.trimmed();
    return trimmed.size() == what.size() && qstrnicmp(trimmed.data(), what.data(), static_cast<size_t>(what.size())) == 0;
}

bool containsQuotedPrintable(QByteArrayView line)
{
    constexpr QByteArrayView marker("QUOTED-PRINTABLE");
    for (qsizetype i = 0; i + marker.size() <= line.size(); ++i) {
        if (qstrnicmp(line.data() + i, marker.data(), static_cast<size_t>(marker.size())) == 0)
            return true;
    }
    return false;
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

// Gathers the cards of a text line by line, mending and limiting each on the way: what the
// parser is given is always a card it takes in linear time.
class CardCollector {
public:
    explicit CardCollector(VCardReadReport& report)
        : report_(report)
    {
    }

    // One physical line, without its line break.
    void take(QByteArrayView line)
    {
        if (!inside_) {
            if (isLine(line, "BEGIN:VCARD"))
                begin();
            return;
        }
        if (isLine(line, "END:VCARD")) {
            flushProperty();
            card_ += "END:VCARD\r\n";
            complete();
            return;
        }
        if (isLine(line, "BEGIN:VCARD")) { // the card before it was never finished
            flushProperty();
            complete();
            begin();
            return;
        }
        // A quoted-printable value goes on after a line that ends in "=".
        if (quotedPrintable_ && !skipping_ && property_.endsWith('=')) {
            property_.chop(1);
            append(line);
            return;
        }
        if (!line.isEmpty() && (line[0] == ' ' || line[0] == '\t')) {
            if (!skipping_) {
                property_ += "\r\n";
                append(line);
            }
            return;
        }
        startProperty(line);
    }

    void endOfText()
    {
        if (inside_) {
            flushProperty();
            complete();
        }
    }

    // The cards completed so far, mended; taking them empties the list.
    std::vector<QByteArray> takeCards() { return std::exchange(cards_, {}); }

private:
    void begin()
    {
        inside_ = true;
        cut_ = false;
        properties_ = 0;
        card_ = "BEGIN:VCARD\r\n";
        property_.clear();
        skipping_ = false;
        quotedPrintable_ = false;
    }

    void complete()
    {
        inside_ = false;
        if (cut_)
            ++report_.cutShort;
        QByteArray card = std::move(card_);
        card_.clear();
        card.replace('\0', "");
        // Cards that are not UTF-8 are taken as Latin-1, which every byte is: no name is lost, and
        // the parser, which leaks on bytes that are not UTF-8, never sees one.
        if (!QUtf8StringView(card).isValidUtf8())
            card = QString::fromLatin1(card).toUtf8();
        cards_.push_back(std::move(card));
    }

    void startProperty(QByteArrayView line)
    {
        flushProperty();
        if (++properties_ > VCardReader::kMostPropertiesPerCard) {
            cut_ = true;
            skipping_ = true;
            return;
        }
        name_ = propertyName(line);
        skipping_ = isHeavy(name_);
        quotedPrintable_ = !skipping_ && containsQuotedPrintable(line);
        if (!skipping_)
            append(line);
    }

    void append(QByteArrayView part)
    {
        if (property_.size() + part.size() > VCardReader::kMostBytesPerProperty) {
            // No name or number is that long: the whole property goes.
            cut_ = true;
            skipping_ = true;
            quotedPrintable_ = false;
            property_.clear();
            return;
        }
        property_ += part;
    }

    void flushProperty()
    {
        QByteArray line = std::move(property_);
        property_.clear();
        if (skipping_ || line.isEmpty())
            return;
        if (name_ == "TEL")
            line = withPlainCustomLabel(line);
        // The parser's own error paths leak, so damaged lines never reach it.
        if (!isWellFormedProperty(line)) {
            if (!line.trimmed().isEmpty())
                ++report_.damagedLines;
            return;
        }
        limitSeparators(line);
        if (card_.size() + line.size() > VCardReader::kMostBytesPerCard) {
            cut_ = true;
            return;
        }
        card_ += line;
        card_ += "\r\n";
    }

    // The parser appends each part of a list to the end of the list it has: long runs of
    // separators take it quadratic time. Parameters beyond the limit go, the value stays; a value
    // beyond it is cut.
    void limitSeparators(QByteArray& line)
    {
        const qsizetype colon = valueStart(line);
        const qsizetype parametersEnd = cutAfterSeparators(line, 0, colon);
        if (parametersEnd < colon) {
            line.remove(parametersEnd, colon - parametersEnd);
            cut_ = true;
        }
        const qsizetype valueEnd = cutAfterSeparators(line, valueStart(line), line.size());
        if (valueEnd < line.size()) {
            line.truncate(valueEnd);
            cut_ = true;
        }
    }

    // Where the separators in [from, to) pass the limit, or `to`.
    static qsizetype cutAfterSeparators(const QByteArray& line, qsizetype from, qsizetype to)
    {
        int separators = 0;
        for (qsizetype i = from; i < to; ++i) {
            if ((line[i] == ';' || line[i] == ',') && ++separators > VCardReader::kMostSeparatorsPerProperty)
                return i;
        }
        return to;
    }

    // The first colon outside quotes: a well-formed property has one.
    static qsizetype valueStart(const QByteArray& line)
    {
        bool quoted = false;
        for (qsizetype i = 0; i < line.size(); ++i) {
            if (line[i] == '"')
                quoted = !quoted;
            else if (!quoted && line[i] == ':')
                return i;
        }
        return line.size();
    }

    VCardReadReport& report_;
    std::vector<QByteArray> cards_;
    QByteArray card_;
    QByteArray property_;
    QByteArray name_;
    bool inside_ = false;
    bool cut_ = false;
    bool skipping_ = false;
    bool quotedPrintable_ = false;
    int properties_ = 0;
};

// Counts the parser's complaints into the report while it lives.
class ReportScope {
public:
    explicit ReportScope(VCardReadReport& report)
        : previous_(std::exchange(currentReport, &report))
    {
    }
    ~ReportScope() { currentReport = previous_; }
    ReportScope(const ReportScope&) = delete;
    ReportScope& operator=(const ReportScope&) = delete;

private:
    VCardReadReport* previous_;
};

QString nameOf(EContact* contact)
{
    QString name = text(static_cast<const char*>(e_contact_get_const(contact, E_CONTACT_FULL_NAME)));
    if (name.isEmpty()) {
        const std::unique_ptr<EContactName, void (*)(EContactName*)> parts(
            static_cast<EContactName*>(e_contact_get(contact, E_CONTACT_NAME)), &e_contact_name_free);
        if (parts) {
            name = QStringList{text(parts->prefixes), text(parts->given), text(parts->additional), text(parts->family),
                               text(parts->suffixes)}
                       .filter(QRegularExpression(QStringLiteral("."))).join(QLatin1Char(' '));
        }
    }
    if (name.isEmpty())
        name = text(static_cast<const char*>(e_contact_get_const(contact, E_CONTACT_ORG)));
    if (name.isEmpty())
        name = text(static_cast<const char*>(e_contact_get_const(contact, E_CONTACT_NICKNAME)));
    return name;
}

// Some phones' exports name a number in a grouped X-ABLabel: item1.TEL with item1.X-ABLabel.
// One look at every property makes the map the numbers are labelled from.
std::unordered_map<std::string, QString> groupLabels(GList* attributes)
{
    std::unordered_map<std::string, QString> labels;
    for (GList* item = attributes; item; item = item->next) {
        auto* attribute = static_cast<EVCardAttribute*>(item->data);
        const char* group = e_vcard_attribute_get_group(attribute);
        if (!group || g_ascii_strcasecmp(e_vcard_attribute_get_name(attribute), "X-ABLABEL") != 0)
            continue;
        const GText value(e_vcard_attribute_get_value(attribute));
        labels.insert_or_assign(QByteArray(group).toLower().toStdString(),
                                text(value.get()).remove(QStringLiteral("_$!<")).remove(QStringLiteral(">!$_")));
    }
    return labels;
}

// The number of a TEL property: its values as written, or a tel: URI's number with its extension.
QString numberOf(EVCardAttribute* attribute)
{
    QStringList values;
    for (GList* value = e_vcard_attribute_get_values(attribute); value; value = value->next)
        values << QString::fromUtf8(static_cast<const char*>(value->data));
    return VCardReader::numberFromTelUri(values.join(QLatin1Char(';'))).trimmed();
}

// What the number is called: its own X-LABEL, its group's label, or the words for its types.
QString labelOf(EVCardAttribute* attribute, const std::unordered_map<std::string, QString>& labels)
{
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
    if (const char* group = e_vcard_attribute_get_group(attribute); group && label.isEmpty()) {
        const auto found = labels.find(QByteArray(group).toLower().toStdString());
        if (found != labels.end())
            label = found->second;
    }
    return label.isEmpty() ? labelForTypes(types) : label;
}

std::optional<ContactCard> parse(const QByteArray& mended, VCardReadReport& report)
{
    quietenParser();
    const ReportScope scope(report);
    const GObjectHandle<EContact> contact(e_contact_new_from_vcard(mended.constData()));
    if (!contact)
        return std::nullopt;
    ContactCard result;
    result.name = nameOf(contact.get());
    GList* attributes = e_vcard_get_attributes(E_VCARD(contact.get()));
    const std::unordered_map<std::string, QString> labels = groupLabels(attributes);
    for (GList* item = attributes; item; item = item->next) {
        auto* attribute = static_cast<EVCardAttribute*>(item->data);
        if (g_ascii_strcasecmp(e_vcard_attribute_get_name(attribute), "TEL") != 0)
            continue;
        const QString number = numberOf(attribute);
        if (!number.isEmpty())
            result.phones.push_back({number, labelOf(attribute, labels)});
    }
    return result;
}

void logReport(const VCardReadReport& report, const char* what)
{
    if (!report.empty())
        Log::line("%s: %s", what, report.summary().c_str());
}

} // namespace

std::string VCardReadReport::summary() const
{
    std::string text;
    const auto add = [&text](int count, const char* what) {
        if (count == 0)
            return;
        if (!text.empty())
            text += ", ";
        text += std::to_string(count) + " " + what;
    };
    add(damagedLines, damagedLines == 1 ? "damaged line skipped" : "damaged lines skipped");
    add(cutShort, cutShort == 1 ? "card cut short" : "cards cut short");
    add(cardsLeftOut, cardsLeftOut == 1 ? "card left out" : "cards left out");
    return text;
}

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

std::vector<ContactCard> VCardReader::readAll(const QByteArray& text, VCardReadReport& report,
                                             const std::atomic<bool>* cancelled, std::atomic<int>* cardsRead)
{
    std::vector<ContactCard> cards;
    CardCollector collector(report);
    int seen = 0;
    const auto readCompleted = [&] {
        for (const QByteArray& card : collector.takeCards()) {
            if (++seen > kMostCardsPerFile) {
                ++report.cardsLeftOut;
                continue;
            }
            if (std::optional<ContactCard> read = parse(card, report))
                cards.push_back(std::move(*read));
            if (cardsRead)
                cardsRead->fetch_add(1, std::memory_order_relaxed);
        }
    };
    const char* data = text.constData();
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size;) {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return cards;
        const auto* newline = static_cast<const char*>(std::memchr(data + at, '\n', static_cast<size_t>(size - at)));
        const qsizetype end = newline ? newline - data : size;
        QByteArrayView line(data + at, end - at);
        if (!line.isEmpty() && line.back() == '\r')
            line.chop(1);
        collector.take(line);
        readCompleted();
        at = end + 1;
    }
    collector.endOfText();
    readCompleted();
    return cards;
}

std::vector<ContactCard> VCardReader::readAll(const QByteArray& text)
{
    VCardReadReport report;
    std::vector<ContactCard> cards = readAll(text, report);
    logReport(report, "Contact cards");
    return cards;
}

std::optional<ContactCard> VCardReader::readCard(const QByteArray& card, VCardReadReport& report)
{
    std::vector<ContactCard> cards = readAll(card, report);
    if (cards.empty())
        return std::nullopt;
    return std::move(cards.front());
}

std::optional<ContactCard> VCardReader::readCard(const QByteArray& card)
{
    VCardReadReport report;
    std::optional<ContactCard> result = readCard(card, report);
    logReport(report, "Contact card");
    return result;
}
