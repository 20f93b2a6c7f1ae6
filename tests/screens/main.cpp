// Runs the screen tests headless inside the shared application, over a test engine.

#include "FitRowTest.h"
#include "KeypadTest.h"
#include "ListenScreenTest.h"
#include "OnTheAirTest.h"
#include "PickerTest.h"
#include "ScreenHarness.h"
#include "SettingsScreenTest.h"
#include "ShellTest.h"
#include "ToneEngine.h"
#include "SonaroApplication.h"
#include "ZveiPanelTest.h"

#include <QTest>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    SonaroApplication application(argc, argv, ScreenHarness::instance().sharedEngine());
    int failures = 0;
    KeypadTest keypad;
    failures += QTest::qExec(&keypad, argc, argv);
    PickerTest picker;
    failures += QTest::qExec(&picker, argc, argv);
    ZveiPanelTest panel;
    failures += QTest::qExec(&panel, argc, argv);
    SettingsScreenTest settings;
    failures += QTest::qExec(&settings, argc, argv);
    OnTheAirTest air;
    failures += QTest::qExec(&air, argc, argv);
    ListenScreenTest listen;
    failures += QTest::qExec(&listen, argc, argv);
    FitRowTest row;
    failures += QTest::qExec(&row, argc, argv);
    ShellTest shell;
    failures += QTest::qExec(&shell, argc, argv);
    ScreenHarness::instance().finishSequences();
    return failures == 0 ? 0 : 1;
}
