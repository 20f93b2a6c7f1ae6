#include "SonaroWindow.h"

#include "ui_SonaroWindow.h"

#include <QTabBar>

#include <algorithm>

SonaroWindow::SonaroWindow(QWidget* parent)
    : QWidget(parent)
    , ui(new Ui::SonaroWindow)
{
    ui->setupUi(this);
    // A phone's portrait shape on the desktop, never wider than tall; phones give it the screen.
    setMinimumSize(340, 620);
    setMaximumWidth(560);
    resize(420, 780);
}

SonaroWindow::~SonaroWindow()
{
    delete ui;
}

QTabWidget* SonaroWindow::tabBarController() const
{
    return ui->tabBarController;
}

// Like a phone's tab bar, the tabs share the whole width.
void SonaroWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int tabs = std::max(1, ui->tabBarController->count());
    ui->tabBarController->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { width: %1px; }").arg(width() / tabs));
}
