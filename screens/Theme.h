#pragma once

class QApplication;
class QPalette;

// The look of every screen: high contrast, with keys a thumb can hit, light or dark as the
// desktop is. The segment display stays a dark panel with green segments in both, as a real one.
class Theme {
public:
    enum class Scheme { Dark, Light };

    // Dark when the desktop's windows are.
    static Scheme schemeOf(const QPalette& palette);
    static void apply(QApplication& application);
    static void apply(QApplication& application, Scheme scheme);
};
