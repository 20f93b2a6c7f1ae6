/*
 * Declares the Qt Test slots for the contact picker opened from the keypad screen; the fixture
 * owns the KeypadScreen through keypad, and openPicker() is a helper shared by the tests.
 */
#pragma once

#include "KeypadScreen.h"

#include <QObject>

#include <memory>

class PickerTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void pickedNumberReplacesTheDialStringNormalised();
    void tappingThroughTheListsPicks();
    void searchNarrowsThePeople();
    void cancelKeepsTheDialString();
    void noContactsSaysWhereItLooked();
    void pickingWhileASequencePlaysLeavesItPlaying();
    void tenThousandContactsLoadAndFilter();
    void loadShowsProgressAndCancelStopsIt();
    void reopeningNeverRunsTwoLoads();
    void openFileReadsOffTheMainThread();

private:
    ContactPicker* openPicker();

    std::unique_ptr<KeypadScreen> keypad;
};
