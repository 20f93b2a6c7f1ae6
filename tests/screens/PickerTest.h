#pragma once

#include "DTMFViewController.h"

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
    PeoplePicker* openPicker();

    std::unique_ptr<DTMFViewController> keypad;
};
