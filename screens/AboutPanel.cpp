#include "AboutPanel.h"

#include "ui_AboutPanel.h"

#include "BundleInfo.h"
#include "Touch.h"

#include <QAbstractButton>
#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

AboutPanel::AboutPanel(ToneEngine& engine, QWidget* parent)
    : Screen(engine, parent)
    , ui(std::make_unique<Ui::AboutPanel>())
{
    ui->setupUi(this);
    connect(ui->versionButton, &QAbstractButton::clicked, this, &AboutPanel::versionInfoClick);
}

AboutPanel::~AboutPanel() = default;

void AboutPanel::setCompact(bool compact)
{
    ui->titleLabel->setVisible(!compact);
    ui->descriptionLabel->setVisible(!compact);
}

void AboutPanel::versionInfoClick()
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
