/*
 * Qt Test class whose data-driven slot checks how FitRow arranges two buttons at each width.
 */
#pragma once

#include <QObject>

class FitRowTest : public QObject {
    Q_OBJECT

private slots:
    /* Each row pairs a width with the expected arrangement: equal, unequal or stacked. */
    void standsWhatDoesNotFitSideBySide_data();
    void standsWhatDoesNotFitSideBySide();
};
