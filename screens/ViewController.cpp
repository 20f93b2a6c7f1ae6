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
    if (!viewLoaded_) {
        viewLoaded_ = true;
        viewDidLoad();
    }
}
