#include "VCardReader.h"

// libebook's headers use names that Qt defines as keywords; they come first.
#include <libebook-contacts/libebook-contacts.h>

#include "CardCollector.h"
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
