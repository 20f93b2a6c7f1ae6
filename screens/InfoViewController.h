#pragma once

#include "ViewController.h"

#include <memory>

class ToneEngine;
namespace Ui {
class InfoViewController;
}

// The information screen: the program's version in a message box.
class InfoViewController : public ViewController {
    Q_OBJECT

public:
    explicit InfoViewController(ToneEngine& engine, QWidget* parent = nullptr);
    ~InfoViewController() override;

    void versionInfoClick();
    // At the foot of another screen: the version button alone, without the title.
    void setCompact(bool compact);

private:
    std::unique_ptr<Ui::InfoViewController> ui;
};
