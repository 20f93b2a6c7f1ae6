#include "SonaroWindow.h"

#include "ui_SonaroWindow.h"

#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QTabBar>

#include <algorithm>

SonaroWindow::SonaroWindow(QWidget* parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::SonaroWindow>())
{
    ui->setupUi(this);
    // The desktop's habits: Ctrl+Q quits, Ctrl+W closes the window (the only one, so it quits too).
    auto* quit = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), this);
    connect(quit, &QShortcut::activated, this, [] { QApplication::closeAllWindows(); });
    auto* close = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(close, &QShortcut::activated, this, &QWidget::close);
    // A phone's portrait shape on the desktop, never wider than tall; phones give it the screen.
    setMinimumSize(340, 620);
    setMaximumWidth(560);
    resize(420, 780);
}

SonaroWindow::~SonaroWindow() = default;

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
