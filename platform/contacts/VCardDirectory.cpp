#include "VCardDirectory.h"

#include "Log.h"
#include "VCardReader.h"

#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Far beyond any address book; a larger file is not a contact file.
constexpr qint64 kLargestFile = 128LL * 1024 * 1024;

bool cancelled(const ContactLoading* loading)
{
    return loading && loading->isCancelled();
}

} // namespace

QString VCardDirectory::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kpeoplevcard");
}

std::vector<ContactCard> VCardDirectory::readFile(const QString& path, ContactLoading* loading)
{
    if (cancelled(loading))
        return {};
    QFile file(path);
    if (file.size() > kLargestFile) {
        Log::line("Skipped %s: too large for a contact file", qPrintable(path));
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Log::line("Cannot read %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return {};
    }
    VCardReadReport report;
    std::vector<ContactCard> cards = VCardReader::readAll(file.readAll(), report, loading ? &loading->cancelledFlag() : nullptr,
                                                          loading ? &loading->cardsRead : nullptr);
    if (loading)
        loading->filesRead.fetch_add(1, std::memory_order_relaxed);
    if (!report.empty())
        Log::line("Contacts in %s: %s", qPrintable(path), report.summary().c_str());
    cards.erase(std::remove_if(cards.begin(), cards.end(), [](const ContactCard& card) { return card.phones.empty(); }),
                cards.end());
    return cards;
}

std::vector<ContactCard> VCardDirectory::readFolder(const QString& folder, ContactLoading* loading)
{
    std::vector<ContactCard> cards;
    QDirIterator files(folder, {QStringLiteral("*.vcf"), QStringLiteral("*.vcard")}, QDir::Files | QDir::Readable,
                       QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    QStringList paths;
    while (files.hasNext() && !cancelled(loading))
        paths << files.next();
    paths.sort(); // the same order every time
    for (const QString& path : paths) {
        if (cancelled(loading))
            break;
        std::vector<ContactCard> found = readFile(path, loading);
        std::move(found.begin(), found.end(), std::back_inserter(cards));
    }
    return cards;
}
