#pragma once

#include "SegmentDisplay.h"
#include "Screen.h"

#include <QButtonGroup>
#include <QList>

#include <memory>

class ToneEngine;
class QAbstractButton;
class QComboBox;

namespace Ui {
class SelcallScreen;
}

// The ZVEI panel: a five-digit code edited under a wrapping cursor, called once or twice,
// and the 1750 Hz and 2135 Hz tone calls that sound while held.
class SelcallScreen : public Screen {
    Q_OBJECT

public:
    static constexpr int kCodeLength = 5;

    // Who asked for a call, as the engine tells it on.
    static constexpr const char* kCaller = "zvei";

    explicit SelcallScreen(ToneEngine& engine, QWidget* parent = nullptr);
    ~SelcallScreen() override;

    void digitClicked(QAbstractButton* sender);
    void backClicked(QAbstractButton* sender);
    void callClicked(QAbstractButton* sender);
    void toneKeyPressed(QAbstractButton* sender);
    void toneKeyReleased(QAbstractButton* sender);
    // The standard the calls are sent in; stored at once, as a radio is set up once.
    void chooseStandard(int index);

    SegmentDisplay* display() const;
    QComboBox* standardBox() const;
    int cursorPos() const { return cursorPos_; }
    // The ten digit keys in tag order, "1" to "9", then "0".
    const QList<QAbstractButton*>& digitKeys() const { return digitKeys_; }
    // A digit key's tag: 0 for "1" up to 9 for "0"; -1 for a button that is no digit.
    int tagOf(QAbstractButton* digit) const { return digitGroup_.id(digit); }

protected:
    void setUpOnFirstShow() override;
    void releaseHeldKeys() override;
    void showSound() override;
    void showCheck(const CheckedCall& call) override;
    QAbstractButton* buttonTyped(const QString& character) const override;
    void keyboardPress(QAbstractButton* digit) override { digitClicked(digit); }
    bool keyboardBackspace() override;
    // The step may have moved on the settings screen meanwhile.
    void showEvent(QShowEvent* event) override;

private:
    void replaceAtCursor(const QString& digit);
    void showCursor();
    void showToneLength();

    std::unique_ptr<Ui::SelcallScreen> ui;
    QList<QAbstractButton*> digitKeys_;
    QButtonGroup digitGroup_;
    QButtonGroup callGroup_; // once 0, twice 1
    QButtonGroup toneGroup_; // 1750 Hz 0, 2135 Hz 1
    int cursorPos_ = 0;
};
