#pragma once

#include "SavedCode.h"

#include <QByteArray>
#include <QString>

#include <vector>

// The saved codes' JSON text, both ways. Reading keeps every entry it can: a damaged entry, even
// one whose bytes break the JSON around it, costs only itself.
class SavedCodesJson {
public:
    // Far more than anyone keeps; beyond it the rest is reported, never silently dropped.
    static constexpr int kMostCodes = 100000;

    struct Read {
        std::vector<SavedCode> codes;
        int damaged = 0;    // entries that could not be read
        int beyond = 0;     // entries past kMostCodes
        QString unreadable; // why nothing at all could be read, if so
    };

    static Read parse(const QByteArray& bytes);
    static QByteArray write(const std::vector<SavedCode>& codes);
};
