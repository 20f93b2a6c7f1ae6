#include "ViewController.h"

#include "SonaroAppDelegate.h"
#include "SonaroApplication.h"


#include <QKeyEvent>

ViewController::ViewController(QWidget* parent)
    : QWidget(parent)
{
    soundFollower_.setInterval(30);
    connect(&soundFollower_, &QTimer::timeout, this, [this] {
        const bool busy = soundsNow();
        showSound();
        if (!busy)
            soundFollower_.stop(); // idle: nothing wakes the screen any more
    });
}

bool ViewController::soundsNow() const
{
    return appDelegate && (appDelegate->isTonePlaying() || appDelegate->isSequencePlaying());
}

void ViewController::followSound()
{
    showSound();
    if (!soundFollower_.isActive())
        soundFollower_.start();
}



bool ViewController::shouldAutorotateToInterfaceOrientation(int orientation) const
{
    return orientation == Portrait;
}

QString ViewController::keyCharacter(const QKeyEvent& event)
{
    return event.key() < 0x80 ? QString(QChar(event.key())) : QString();
}

void ViewController::viewDidLoad()
{
    appDelegate = SonaroApplication::sharedApplication()->delegate();
}

void ViewController::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    releaseHeldKeys();
}

void ViewController::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        releaseHeldKeys();
}

void ViewController::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The shown screen takes the keyboard, so typing reaches its keys.
    setFocus(Qt::OtherFocusReason);
    if (!viewLoaded_) {
        viewLoaded_ = true;
        viewDidLoad();
    }
}
