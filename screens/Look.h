#pragma once

class QWidget;

// A look that the theme's stylesheet keys on, as a widget property: "dimmed", "sounding",
// "refused", "failed". The widget is restyled only when the look changes.
class Look {
public:
    static void set(QWidget* widget, const char* look, bool on);
};
