#pragma once

class QWidget;

// What a finger needs that a mouse does not: drop-down rows tall enough to hit, lists that
// scroll when a finger drags them and wrap rather than scroll sideways, and dialogs that fit
// the screen they open on.
class Touch {
public:
    // Every drop-down and scrolling list under root.
    static void prepare(QWidget* root);
    enum class Fill { Content, WholePhone };
    // The dialog, as it opens, no larger than its screen and wholly on it. On a phone it takes the
    // screen's width, and all of it where asked (a list to pick from); a dialog that takes text
    // opens at the top, clear of the on-screen keyboard.
    static void fitToScreen(QWidget* dialog, Fill fill = Fill::Content);
    // A screen too small for a desktop's windows: a phone's, upright or on its side.
    static bool isPhoneScreen(const QWidget* widget);
};
