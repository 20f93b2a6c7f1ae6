#pragma once

#include "SegmentDisplay.h"
#include "ViewController.h"

#include <QList>

#include <memory>

class QAbstractButton;
class QComboBox;

namespace Ui {
class ZVEIViewController;
}

// The ZVEI panel: a five-digit code edited under a wrapping cursor, called once or twice,
// and the 1750 Hz and 2135 Hz tone calls that sound while held.
class ZVEIViewController : public ViewController {
    Q_OBJECT

public:
    static constexpr int kCodeLength = 5;

    explicit ZVEIViewController(QWidget* parent = nullptr);
    ~ZVEIViewController() override;

    void numberPress(QAbstractButton* sender);
    void backPress(QAbstractButton* sender);
    void callSelected(QAbstractButton* sender);
    void rCallSelected(QAbstractButton* sender);
    void rCallReleased(QAbstractButton* sender);
    // The standard the calls are sent in; stored at once, as a radio is set up once.
    void chooseStandard(int index);

    SegmentDisplay* numbersLabel() const;
    QComboBox* standardBox() const;
    int cursorPos() const { return cursorPos_; }
    // The ten digit keys in tag order, "1" to "9", then "0".
    const QList<QAbstractButton*>& digitKeys() const { return digitKeys_; }

protected:
    void viewDidLoad() override;
    void releaseHeldKeys() override;
    void showSound() override;
    QAbstractButton* buttonTyped(const QString& character) const override;
    void keyboardPress(QAbstractButton* digit) override { numberPress(digit); }
    bool keyboardBackspace() override;
    // The step may have moved on the settings screen meanwhile.
    void showEvent(QShowEvent* event) override;

private:
    void replaceAtCursor(const QString& digit);
    void showCursor();
    void showToneLength();

    std::unique_ptr<Ui::ZVEIViewController> ui;
    QList<QAbstractButton*> digitKeys_;
    int cursorPos_ = 0;
};
