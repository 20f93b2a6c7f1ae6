#pragma once

#include "ContactCard.h"

#include <QByteArray>

#include <atomic>
#include <optional>
#include <string>
#include <vector>

// What reading left out, for one log line per file or address book.
struct VCardReadReport {
    int damagedLines = 0;  // lines that were not vCard, and the parser's complaints
    int cutShort = 0;      // cards or properties beyond the limits, cut
    int cardsLeftOut = 0;  // cards beyond the most one file may hold

    bool empty() const { return damagedLines == 0 && cutShort == 0 && cardsLeftOut == 0; }
    std::string summary() const;
};

// Reads vCard 2.1, 3.0 and 4.0 text with libebook-contacts' parser, mending what that parser
// gets wrong: quoted-printable soft line breaks, 2.1 custom labels in parentheses, and 4.0
// "tel:" URIs. Damaged input is skipped, never a crash.
//
// The time and memory it takes grow with the text and no faster: it never splits the text into
// a list of lines, and shapes that the parser handles in quadratic time never reach it. Real
// address books stay far inside the limits: thousands of people, tens of numbers each; photos,
// logos, sounds and keys are dropped before parsing anyway.
class VCardReader {
public:
    static constexpr int kMostCardsPerFile = 20000;
    static constexpr int kMostPropertiesPerCard = 500;
    static constexpr qsizetype kMostBytesPerCard = 256 * 1024;
    static constexpr qsizetype kMostBytesPerProperty = 64 * 1024;
    static constexpr int kMostSeparatorsPerProperty = 64; // ";" and ",": a name has four

    // Every card of a text, in order. Stops between two cards once *cancelled is set; counts the
    // cards read into *cardsRead.
    static std::vector<ContactCard> readAll(const QByteArray& text, VCardReadReport& report,
                                            const std::atomic<bool>* cancelled = nullptr,
                                            std::atomic<int>* cardsRead = nullptr);
    // The same, saying in one log line what was left out.
    static std::vector<ContactCard> readAll(const QByteArray& text);
    // One card; nothing for text that holds no card.
    static std::optional<ContactCard> readCard(const QByteArray& card, VCardReadReport& report);
    static std::optional<ContactCard> readCard(const QByteArray& card);

    // A "tel:" URI as a dialable number; an extension follows after a pause (a comma).
    static QString numberFromTelUri(const QString& value);
};
