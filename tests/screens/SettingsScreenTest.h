/*
 * Declares the settings screen tests. settings is rebuilt for each test by init() and freed by
 * cleanup(), and dir is a temporary directory for the real files written by the save tests.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

#include "SettingsScreen.h"

class SettingsScreenTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void viewShowsTheEnginesValues();
    void storedValuesBeyondTheSlidersShowWhatTheEngineUses();
    void movedSliderReachesTheEngineAndItsLabel_data();
    void movedSliderReachesTheEngineAndItsLabel();
    void sliderMovedByTheUser();
    void sliderWithAnUnknownTagOnlyLogs();
    void resetBringsBackTheDefaultsWithoutSaving();
    void saveStoresAndTheNextActivationReloads();
    void failedSaveSaysSoAndKeepsTheOldFile();
    void unsavedChangeIsUndoneByTheNextActivation();

private:
    std::unique_ptr<SettingsScreen> settings;
    QTemporaryDir dir;
};
