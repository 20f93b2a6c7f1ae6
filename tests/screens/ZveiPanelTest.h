#pragma once

#include <QObject>

#include <memory>

#include "SelcallScreen.h"

class ZveiPanelTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void entryMovesTheWrappingCursor_data();
    void entryMovesTheWrappingCursor();
    void callsPlayTheCode_data();
    void callsPlayTheCode();
    void callIsRefusedWhileBusy();
    void toneCallsSoundWhileHeld();
    void toneCallsSwitchWhileTheOtherIsHeld();
    void heldToneCallStopsWhenThePanelGoes();
    void caretSitsUnderTheDigitTheNextKeyOverwrites();
    void hardwareKeyboardEntersDigits();

private:
    std::unique_ptr<SelcallScreen> panel;
};
