#include "ViewController.h"

#include "SonaroApplication.h"

ViewController::ViewController(QWidget* parent)
    : QWidget(parent)
{
}

bool ViewController::shouldAutorotateToInterfaceOrientation(int orientation) const
{
    return orientation == Portrait;
}

void ViewController::viewDidLoad()
{
    appDelegate = SonaroApplication::sharedApplication()->delegate();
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
