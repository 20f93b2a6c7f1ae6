#pragma once

#include <QString>

// A code an operator calls again and again, by its name.
struct SavedCode {
    enum class Kind { Dtmf, Selcall };

    QString name;
    Kind kind = Kind::Dtmf;
    QString code;
    QString standard; // a selective call's standard, by id
    bool twice = false;

    bool operator==(const SavedCode&) const = default;
};
