#pragma once

#include <QWidget>

#include <memory>

class QTabWidget;
namespace Ui {
class SonaroWindow;
}

// The main interface file's window: the four screens in a tab bar, portrait.
class SonaroWindow : public QWidget {
    Q_OBJECT

public:
    explicit SonaroWindow(QWidget* parent = nullptr);
    ~SonaroWindow() override;

    QTabWidget* tabBarController() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<Ui::SonaroWindow> ui;
};
