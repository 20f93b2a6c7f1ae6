#include "CardCollector.h"

#include <QByteArrayList>
#include <QUtf8StringView>

#include <cctype>
#include <cstring>
#include <utility>

namespace {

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

} // namespace

CardCollector::CardCollector(VCardReadReport& report)
    : report_(report)
{
}

// One physical line, without its line break.
void CardCollector::take(QByteArrayView line)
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

void CardCollector::endOfText()
{
    if (inside_) {
        flushProperty();
        complete();
    }
}

void CardCollector::begin()
{
    inside_ = true;
    cut_ = false;
    properties_ = 0;
    card_ = "BEGIN:VCARD\r\n";
    property_.clear();
    skipping_ = false;
    quotedPrintable_ = false;
}

void CardCollector::complete()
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

void CardCollector::startProperty(QByteArrayView line)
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

void CardCollector::append(QByteArrayView part)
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

void CardCollector::flushProperty()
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
void CardCollector::limitSeparators(QByteArray& line)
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
qsizetype CardCollector::cutAfterSeparators(const QByteArray& line, qsizetype from, qsizetype to)
{
    int separators = 0;
    for (qsizetype i = from; i < to; ++i) {
        if ((line[i] == ';' || line[i] == ',') && ++separators > VCardReader::kMostSeparatorsPerProperty)
            return i;
    }
    return to;
}

// The first colon outside quotes: a well-formed property has one.
qsizetype CardCollector::valueStart(const QByteArray& line)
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
