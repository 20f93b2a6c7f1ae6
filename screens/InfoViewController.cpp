#include "InfoViewController.h"

#include "ui_InfoViewController.h"

#include "BundleInfo.h"
#include "Touch.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

InfoViewController::InfoViewController(ToneEngine& engine, QWidget* parent)
    : ViewController(engine, parent)
    , ui(std::make_unique<Ui::InfoViewController>())
{
    ui->setupUi(this);
    connect(ui->versionButton, &QAbstractButton::clicked, this, &InfoViewController::versionInfoClick);
}

InfoViewController::~InfoViewController() = default;

void InfoViewController::setCompact(bool compact)
{
    ui->titleLabel->setVisible(!compact);
    ui->descriptionLabel->setVisible(!compact);
}

void InfoViewController::versionInfoClick()
{
    auto* alert = new QMessageBox(QMessageBox::NoIcon, tr("Information"),
                                  tr("Version %1").arg(QString::fromStdString(BundleInfo::version())),
                                  QMessageBox::Ok, this);
    // The message box lives until it is closed; each touch makes a new one.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Readable with or without a window manager: room for its text and a frame (the theme's),
    // a plain OK, and centred over the window rather than wherever the display puts it.
    if (QAbstractButton* ok = alert->button(QMessageBox::Ok))
        ok->setIcon(QIcon());
    alert->adjustSize();
    const QRect over = window()->frameGeometry();
    alert->move(over.center() - QPoint(alert->width() / 2, alert->height() / 2));
    Touch::fitToScreen(alert);
    alert->open();
}
