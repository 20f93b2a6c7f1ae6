#pragma once

#include "Screen.h"

#include <memory>

class ToneEngine;
namespace Ui {
class AboutPanel;
}

// The information screen: the program's version in a message box.
class AboutPanel : public Screen {
    Q_OBJECT

public:
    explicit AboutPanel(ToneEngine& engine, QWidget* parent = nullptr);
    ~AboutPanel() override;

    void versionInfoClick();
    // At the foot of another screen: the version button alone, without the title.
    void setCompact(bool compact);

private:
    std::unique_ptr<Ui::AboutPanel> ui;
};
