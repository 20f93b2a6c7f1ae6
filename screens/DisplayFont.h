#pragma once

#include <QFont>

// The digital-display font of the dial string and the ZVEI code, 48 points.
class DisplayFont {
public:
    static QFont font();
};
