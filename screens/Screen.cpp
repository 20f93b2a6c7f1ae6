#include "Screen.h"

#include "ToneEngine.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QWindow>

Screen::Screen(ToneEngine& engine, QWidget* parent)
    : QWidget(parent)
    , engine_(&engine)
{
    soundFollower_.setInterval(30);
    connect(&soundFollower_, &QTimer::timeout, this, [this] {
        const bool busy = soundsNow();
        showSound();
        emit soundShown();
        if (!busy)
            soundFollower_.stop(); // idle: nothing wakes the screen any more
    });
    // Another window taking the keyboard: the key-up goes there, so a held key is let go now.
    // Qt tells the window, not the widgets inside it, on X11 and Wayland alike.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* focused) {
        const QWidget* top = window();
        if (!focused || !top || focused != top->windowHandle())
            releaseHeldKeys();
    });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            releaseHeldKeys();
    });
}

bool Screen::soundsNow() const
{
    return engine_->isBusy() || engine_->isCallRunning();
}

void Screen::followSound()
{
    showSound();
    if (!soundFollower_.isActive())
        soundFollower_.start();
}


QString Screen::keyCharacter(const QKeyEvent& event)
{
    return event.key() < 0x80 ? QString(QChar(event.key())) : QString();
}

void Screen::keyPressEvent(QKeyEvent* event)
{
    // X repeats a held key as a release and a press of one moment, which Qt marks as a repeat
    // unless, on a busy machine, the press had not arrived when it looked. The tone has stopped
    // with that release; sounding it again would make a receiver hear the key twice.
    const bool unmarkedRepeat = releasedScanCode_ != 0 && event->nativeScanCode() == releasedScanCode_
        && event->timestamp() == releasedAt_;
    if (event->isAutoRepeat() || unmarkedRepeat) {
        event->accept();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if ((event->key() == Qt::Key_Backspace && keyboardBackspace()) || (enter && keyboardEnter()))
        return;
    if (QAbstractButton* button = buttonTyped(keyCharacter(*event))) {
        if (keyboardHolds_) {
            if (heldByKeyboard_)
                return; // one held at a time, as with one finger
            heldByKeyboard_ = button;
            heldScanCode_ = event->nativeScanCode();
            heldKeyCode_ = event->key();
        }
        keyboardPress(button);
    } else {
        QWidget::keyPressEvent(event);
    }
}

// The physical key that was pressed, whatever its text is now: Shift+3 makes "#" when pressed and
// "3" when let go after Shift. Without scan codes, the key code or the character must match.
bool Screen::releasesKeyboardHold(const QKeyEvent& event) const
{
    if (event.isAutoRepeat() || !heldByKeyboard_)
        return false;
    if (heldScanCode_ != 0 && event.nativeScanCode() != 0)
        return event.nativeScanCode() == heldScanCode_;
    return event.key() == heldKeyCode_ || buttonTyped(keyCharacter(event)) == heldByKeyboard_;
}

void Screen::keyReleaseEvent(QKeyEvent* event)
{
    // The same key's next repeat, while its tone is already let go.
    if (!heldByKeyboard_ && releasedScanCode_ != 0 && event->nativeScanCode() == releasedScanCode_)
        releasedAt_ = event->timestamp();
    if (!releasesKeyboardHold(*event)) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    QAbstractButton* button = heldByKeyboard_;
    heldByKeyboard_ = nullptr;
    releasedScanCode_ = heldScanCode_;
    releasedAt_ = event->timestamp();
    keyboardRelease(button);
}

void Screen::setUpOnFirstShow()
{
}

void Screen::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    releaseHeldKeys();
}

void Screen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        releaseHeldKeys();
}

void Screen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The shown screen takes the keyboard, so typing reaches its keys.
    setFocus(Qt::OtherFocusReason);
    if (!setUp_) {
        setUp_ = true;
        setUpOnFirstShow();
    }
}
