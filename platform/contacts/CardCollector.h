#pragma once

#include "VCardReader.h"

#include <QByteArray>
#include <QByteArrayView>

#include <utility>
#include <vector>

// Gathers the cards of a text line by line, mending and limiting each on the way: what the
// parser is given is always a card it takes in linear time.
class CardCollector {
public:
    explicit CardCollector(VCardReadReport& report);

    // One physical line, without its line break.
    void take(QByteArrayView line);
    // The text ended: a card still open is completed as it stands.
    void endOfText();

    // The cards completed so far, mended; taking them empties the list.
    std::vector<QByteArray> takeCards() { return std::exchange(cards_, {}); }

private:
    void begin();
    void complete();
    void startProperty(QByteArrayView line);
    void append(QByteArrayView part);
    void flushProperty();

    // The parser appends each part of a list to the end of the list it has: long runs of
    // separators take it quadratic time. Parameters beyond the limit go, the value stays; a value
    // beyond it is cut.
    void limitSeparators(QByteArray& line);

    // Where the separators in [from, to) pass the limit, or `to`.
    static qsizetype cutAfterSeparators(const QByteArray& line, qsizetype from, qsizetype to);

    // The first colon outside quotes: a well-formed property has one.
    static qsizetype valueStart(const QByteArray& line);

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
