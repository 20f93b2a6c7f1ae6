#pragma once

#include "ContactCard.h"

#include <QByteArray>

#include <optional>
#include <vector>

// Reads vCard 2.1, 3.0 and 4.0 text with libebook-contacts' parser, mending what that parser
// gets wrong: quoted-printable soft line breaks, 2.1 custom labels in parentheses, and 4.0
// "tel:" URIs. Damaged input is skipped with a log line, never a crash.
class VCardReader {
public:
    // Every card of a file, in order, however many it holds.
    static std::vector<ContactCard> readAll(const QByteArray& text);
    // One card; nothing for text that holds no card.
    static std::optional<ContactCard> readCard(const QByteArray& card);

    // The text a parser can take: the mends above, and no photos, logos, sounds or keys.
    static QByteArray repaired(const QByteArray& card);
    // A "tel:" URI as a dialable number; an extension follows after a pause (a comma).
    static QString numberFromTelUri(const QString& value);
};
