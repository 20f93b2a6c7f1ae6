#include "VCardDirectory.h"

#include "Log.h"
#include "VCardReader.h"

#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Far beyond any address book; a larger file is not a contact file.
constexpr qint64 kLargestFile = 256LL * 1024 * 1024;

} // namespace

QString VCardDirectory::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/kpeoplevcard");
}

std::vector<ContactCard> VCardDirectory::readFile(const QString& path)
{
    QFile file(path);
    if (file.size() > kLargestFile) {
        Log::line("Skipped %s: too large for a contact file", qPrintable(path));
        return {};
    }
    if (!file.open(QIODevice::ReadOnly)) {
        Log::line("Cannot read %s: %s", qPrintable(path), qPrintable(file.errorString()));
        return {};
    }
    std::vector<ContactCard> cards = VCardReader::readAll(file.readAll());
    cards.erase(std::remove_if(cards.begin(), cards.end(), [](const ContactCard& card) { return card.phones.empty(); }),
                cards.end());
    return cards;
}

std::vector<ContactCard> VCardDirectory::readFolder(const QString& folder)
{
    std::vector<ContactCard> cards;
    QDirIterator files(folder, {QStringLiteral("*.vcf"), QStringLiteral("*.vcard")}, QDir::Files | QDir::Readable,
                       QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
    QStringList paths;
    while (files.hasNext())
        paths << files.next();
    paths.sort(); // the same order every time
    for (const QString& path : paths) {
        std::vector<ContactCard> found = readFile(path);
        std::move(found.begin(), found.end(), std::back_inserter(cards));
    }
    return cards;
}
