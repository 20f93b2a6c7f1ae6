/*
 * Declares the listen screen's Qt test slots. Qt Test runs init before each of the six test
 * functions and cleanup after each one.
 */
#pragma once

#include <QObject>

class ListenScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void hearsCallsNewestFirstWithTheirNames();
    void readsTheLogBackAndExportsIt();
    void anInputThatCannotBeOpenedIsSaid();
    void aWrongBrokerAddressNamesTheField();
    void choicesAreStored();
    void aFingerTicksAStandardAnywhereOnItsRow();
};
