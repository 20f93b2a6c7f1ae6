/*
 * Declares the main window tests: tab order, lazy views, focus, the version alert, translation,
 * accessible names and call announcements.
 */
#pragma once

#include <QObject>

class ShellTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void screensInOrder();
    void viewsLoadWhenFirstShown();
    void shownScreenTakesTheKeyboard();
    void versionAlert();
    void switchingTabsKeepsTheSequencePlaying();
    void displayFontShowsEveryKey();
    void controlQAndControlWCloseTheWindow();
    void germanSpeaksGermanThroughout();
    void everyControlHasAnAccessibleName();
    void callProgressIsAnnounced();
};
