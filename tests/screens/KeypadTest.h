/*
 * Declares the keypad screen's Qt Test slots. Qt Test runs init before each test slot and cleanup
 * after it, and each _data slot feeds rows to the test of the same name. Slots run in declaration
 * order, so everyReleaseOrderLetsGo runs last.
 */
#pragma once

#include <QObject>

#include <memory>

#include "KeypadScreen.h"

class KeypadTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void keyPlaysItsPairAndAppendsItsCharacter_data();
    void keyPlaysItsPairAndAppendsItsCharacter();
    void secondKeyIsRefusedWhileOneSounds();
    void slidingOffTheKeyStopsTheTone();
    void releaseDuringSequenceSilencesOneStep();
    void backspaceEditsTheDisplay();
    void callWithEmptyDisplayFreesTheKeypad();
    void callWhileAToneSoundsDoesNothing();
    void callPlaysTheDialString();
    void hardwareKeyboardPressesTheKeys();
    void everyReleaseOrderLetsGo_data();
    void displayShrinksThenShowsTheEnd_data();
    void displayShrinksThenShowsTheEnd();
    void callLightsTheSoundingKeyOnTheSoundsClock();
    void refusedPressIsSeen();
    void everyReleaseOrderLetsGo();

private:
    /* Owns the screen under test; the unique_ptr deletes it when reset or when the test object is
       destroyed. */
    std::unique_ptr<KeypadScreen> keypad;
};
