#include "InfoViewController.h"

#include "ui_InfoViewController.h"

#include "BundleInfo.h"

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
    alert->open();
}
