#pragma once

class QApplication;
class QPalette;

// The look of every screen: high contrast, with keys a thumb can hit, light or dark as the
// desktop is. The segment display stays a dark panel with green segments in both, as a real one.
class Theme {
public:
    enum class Scheme { Dark, Light };

    // The text size the sheet's point sizes are drawn for. A user who asks the desktop for larger
    // text gets every size in proportion; smaller asks keep these, which a thumb needs.
    static constexpr double kDesignPointSize = 10.0;

    // Dark when the desktop's windows are.
    static Scheme schemeOf(const QPalette& palette);
    static void apply(QApplication& application);
    static void apply(QApplication& application, Scheme scheme);
};
