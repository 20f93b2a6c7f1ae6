#pragma once

#include <QObject>
#include <QTemporaryDir>

// The window's side of sending through a radio: the ZVEI panel's standard, the saved codes, the
// sound device and push-to-talk dialog, and the word on the window when the radio cannot be keyed.
class OnTheAirTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void chosenStandardIsStoredAndSent();
    void toneLengthFollowsTheSettingsStep();
    void tapCallsASavedCodeInItsOwnStandard();
    void editModeTapOnlyPicks();
    void editNeedsACodeToActOn();
    void savedCodeWaitsWhileBusy();
    void panelsSaveTheirCodesUnderAName();
    void damagedCodesFileIsReported();
    void codesLoadBesideTheWindow();
    void radioDialogKeepsWhatItCannotUse();
    void radioDialogKeepsWhatItCannotShow();
    void unopenableRadioIsShownAndNothingSent();
    void missingSoundServerIsShown();
    void leavingOnTheAirEndsTheCallThenReleasesTheRadio();

private:
    QTemporaryDir folder;
};
