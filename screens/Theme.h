#pragma once

class QApplication;

// The look of every screen: dark, high-contrast, with keys a thumb can hit.
class Theme {
public:
    static void apply(QApplication& application);
};
