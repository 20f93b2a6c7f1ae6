#pragma once

#include <QLocale>

class QCoreApplication;

// The screens in the user's language, and Qt's own words (OK, Cancel) with them; English where
// there is no translation. The log lines stay English.
class Translations {
public:
    static void install(QCoreApplication& application, const QLocale& locale = QLocale());
};
