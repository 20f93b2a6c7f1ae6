#pragma once

#include "ContactCard.h"
#include "ContactLoading.h"

#include <QString>

#include <vector>

// Contacts kept as vCard files: Plasma Mobile's and KDE Connect's folder, one card per file,
// and any .vcf file a user opens, such as another phone's export with many cards.
class VCardDirectory {
public:
    // ~/.local/share/kpeoplevcard, or where XDG_DATA_HOME says.
    static QString defaultPath();
    // The people with a phone number in the .vcf and .vcard files of the folder and its subfolders.
    // What a file's cards left out is one log line for that file.
    static std::vector<ContactCard> readFolder(const QString& folder, ContactLoading* loading = nullptr);
    // The people with a phone number in one file.
    static std::vector<ContactCard> readFile(const QString& path, ContactLoading* loading = nullptr);
};
