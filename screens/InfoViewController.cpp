#include "InfoViewController.h"

#include "ui_InfoViewController.h"

#include "BundleInfo.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMessageBox>

InfoViewController::InfoViewController(QWidget* parent)
    : ViewController(parent)
    , ui(new Ui::InfoViewController)
{
    ui->setupUi(this);
    connect(ui->versionButton, &QAbstractButton::clicked, this, &InfoViewController::versionInfoClick);
}

InfoViewController::~InfoViewController()
{
    delete ui;
}

void InfoViewController::versionInfoClick()
{
    auto* alert = new QMessageBox(QMessageBox::NoIcon, QStringLiteral("Information"),
                                  QStringLiteral("Version %1").arg(QString::fromStdString(BundleInfo::version())),
                                  QMessageBox::Ok, this);
    // The alert lives until it is dismissed; each touch makes a new one.
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // Readable with or without a window manager: room for its text, a plain OK, and centred
    // over the window rather than wherever the display puts a new window.
    alert->setStyleSheet(QStringLiteral("QMessageBox { background: #1b2229; border: 2px solid #3e7aa1; border-radius: 12px; }"
                                        "QLabel { min-width: 14em; padding: 12px; background: transparent; }"
                                        "QPushButton { font-size: 17pt; min-width: 5em; }"));
    if (QAbstractButton* ok = alert->button(QMessageBox::Ok))
        ok->setIcon(QIcon());
    alert->open();
    alert->adjustSize();
    const QRect over = window()->frameGeometry();
    alert->move(over.center() - QPoint(alert->width() / 2, alert->height() / 2));
}
