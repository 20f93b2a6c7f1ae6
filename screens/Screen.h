#pragma once

#include <QTimer>
#include <QWidget>

class QAbstractButton;
class QKeyEvent;
class ToneEngine;
struct CheckedCall;

// A screen of the window's tabs. Its widgets are built in the constructor; it sets them up from
// the engine (setUpOnFirstShow) only when first shown, after the application has loaded its settings.
class Screen : public QWidget {
    Q_OBJECT

public:
    // The engine is the screen's for its whole life; it is not owned.
    explicit Screen(ToneEngine& engine, QWidget* parent = nullptr);

    bool isSetUp() const { return setUp_; }
    // A call this screen asked for was heard back (the window's "Check each call").
    virtual void showCheck(const CheckedCall& /*call*/) {}

signals:
    // The screen has just shown where the sound stands, following it.
    void soundShown();

protected:
    // The key character of a hardware key, by key code: a release carries no text on some platforms.
    static QString keyCharacter(const QKeyEvent& event);

    // A hardware keyboard presses the screen's buttons as a finger does: the button whose text a
    // key types, and Backspace and Enter where the screen takes them (true). Auto-repeat presses
    // nothing more.
    virtual QAbstractButton* buttonTyped(const QString& /*character*/) const { return nullptr; }
    virtual void keyboardPress(QAbstractButton* /*button*/) {}
    virtual bool keyboardBackspace() { return false; }
    virtual bool keyboardEnter() { return false; }
    // On a screen whose buttons sound while held, a key holds its button until the same physical
    // key is let go, and one at a time; keyboardRelease then lets the button go.
    void setKeyboardHolds(bool holds) { keyboardHolds_ = holds; }
    virtual void keyboardRelease(QAbstractButton* /*button*/) {}
    QAbstractButton* keyboardHeld() const { return heldByKeyboard_; }
    void forgetKeyboardHold() { heldByKeyboard_ = nullptr; }
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

    virtual void setUpOnFirstShow();
    // While the engine is busy the screen follows the sound: showSound() runs every frame of
    // the display, on the sound's clock, until the engine is idle again, and once more then.
    void followSound();
    virtual void showSound() {}
    // A tone sounds or a sequence runs (the busy flag is clear during a code's pauses).
    bool soundsNow() const;

    // A key held when the screen is hidden (another tab, the window gone) or the window loses
    // the keyboard stops its tone, as its release would: no tone ever sounds on unheld.
    virtual void releaseHeldKeys() {}
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

    // The engine the screen was handed; never null.
    ToneEngine* const engine_;

private:
    bool releasesKeyboardHold(const QKeyEvent& event) const;

    bool keyboardHolds_ = false;
    QAbstractButton* heldByKeyboard_ = nullptr;
    quint32 heldScanCode_ = 0; // the physical key that holds it, where the platform tells
    int heldKeyCode_ = 0;
    // The last keyboard hold let go: X's repeat of a held key presses it again at the same moment.
    quint32 releasedScanCode_ = 0;
    ulong releasedAt_ = 0;
    bool setUp_ = false;
    QTimer soundFollower_;
};
