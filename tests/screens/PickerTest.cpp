/*
 * Tests the contact picker, which the keypad's contacts key opens. init builds a fresh keypad
 * whose picker factory loads two fixture cards and sets the dial string to 123. openPicker clicks
 * the key and waits up to five seconds for loading to finish, and each caller verifies the result.
 * Picking a number replaces the dial string with a normalised form. Other tests swap in loaders
 * that return nothing, ten thousand cards or a slow folder. WatchedLoads counts how many loads
 * overlap and how many files were read.
 */
#include "PickerTest.h"

#include "HostileVCards.h"
#include "ContactPicker.h"
#include "ScreenHarness.h"
#include "ToneEngine.h"
#include "VCardDirectory.h"
#include "VCardReader.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Two people are given out of name order, and the picker sorts them. The numbers carry a plus,
// brackets, dashes, slashes and spaces to test normalisation.
std::vector<ContactCard> fixtureCards()
{
    return {
        {QStringLiteral("Leitstelle Nord"), {{QStringLiteral("+49 (30) 123-45"), QStringLiteral("Work")},
                                             {QStringLiteral("112"), QStringLiteral("Main")}}},
        {QStringLiteral("Anna Schmidt"), {{QStringLiteral("0171/234 56"), QStringLiteral("Mobile")}}},
    };
}

// A folder of contact files that takes a few seconds to read.
std::unique_ptr<QTemporaryDir> slowFolder()
{
    // 250 files named people000.vcf to people249.vcf, each holding 1000 cards.
    auto dir = std::make_unique<QTemporaryDir>();
    const QByteArray text = HostileVCards::manyCards(1000);
    for (int i = 0; i < 250; ++i) {
        QFile file(dir->filePath(QStringLiteral("people%1.vcf").arg(i, 3, 10, QLatin1Char('0'))));
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }
    return dir;
}

// Reads the folder, and keeps count of how far it got and of how many such loads ran at once.
struct WatchedLoads {
    // Loads currently running.
    std::atomic<int> running{0};
    // The highest value that running has reached.
    std::atomic<int> mostAtOnce{0};
    // Copied from the loading state only when readFolder returns, so after a cancel it holds the
    // count reached at the stop.
    std::atomic<int> filesRead{0};

    ContactPicker::Loader loader(const QString& folder)
    {
        // Captures this, so the WatchedLoads must outlive every load it starts. The tests wait for
        // the global thread pool before it leaves scope.
        return [this, folder](ContactLoading& loading) {
            const int now = ++running;
            mostAtOnce = std::max(mostAtOnce.load(), now);
            std::vector<ContactCard> cards = VCardDirectory::readFolder(folder, &loading);
            filesRead = loading.filesRead.load();
            --running;
            return cards;
        };
    }
};

} // namespace

void PickerTest::init()
{
    harness().reset();
    // The factory is called with the keypad as parent each time the contacts key opens a picker.
    keypad = std::make_unique<KeypadScreen>(harness().engine());
    keypad->setContactPickerFactory(
        [](QWidget* parent) { return new ContactPicker([](ContactLoading&) { return fixtureCards(); }, QStringLiteral("the test's cards"), parent); });
    keypad->show();
    QVERIFY(QTest::qWaitForWindowExposed(keypad.get()));
    // A known dial string, so a test can check that cancel leaves it as it was.
    keypad->display()->setText(QStringLiteral("123"));
}

void PickerTest::cleanup()
{
    harness().finishSequences();
    // Sequences finish first, then the keypad and any picker it owns are destroyed.
    keypad.reset();
}

ContactPicker* PickerTest::openPicker()
{
    // The result may be null when no picker opened, and callers check it.
    QTest::mouseClick(ScreenHarness::button(keypad.get(), "contactsKey"), Qt::LeftButton);
    ContactPicker* picker = keypad->contactPicker();
    if (picker)
        (void)QTest::qWaitFor([picker] { return picker->isLoaded(); }, 5000); // the caller checks
    return picker;
}

void PickerTest::pickedNumberReplacesTheDialStringNormalised()
{
    ContactPicker* picker = openPicker();
    QVERIFY(picker && picker->isLoaded());
    QVERIFY(picker);
    QVERIFY(picker->isVisible());
    // The chosen Work number turns the leading plus into 00 and drops the brackets, dash and
    // spaces, giving 00493012345.
    picker->selectPerson(1); // sorted by name: Anna Schmidt, then Leitstelle Nord
    picker->selectNumber(0);
    QCOMPARE(keypad->display()->text(), QStringLiteral("00493012345"));
    // QTRY polls because the picker is gone only after events have been processed.
    QTRY_VERIFY(!keypad->contactPicker());
}

void PickerTest::tappingThroughTheListsPicks()
{
    ContactPicker* picker = openPicker();
    QVERIFY(picker && picker->isLoaded());
    auto* people = picker->findChild<QListView*>(QStringLiteral("peopleList"));
    const QRect first = people->visualRect(people->model()->index(0, 0));
    // Clicks the first row, Anna Schmidt, in the sorted list.
    QTest::mouseClick(people->viewport(), Qt::LeftButton, {}, first.center());
    auto* numbers = picker->findChild<QListWidget*>(QStringLiteral("numbersList"));
    QTRY_COMPARE(numbers->count(), 1);
    // Each number row shows its label above the number as written.
    QCOMPARE(numbers->item(0)->text(), QStringLiteral("Mobile\n0171/234 56"));
    QTest::mouseClick(numbers->viewport(), Qt::LeftButton, {}, numbers->visualItemRect(numbers->item(0)).center());
    // The slash and space are dropped, giving 017123456.
    QCOMPARE(keypad->display()->text(), QStringLiteral("017123456"));
}

void PickerTest::searchNarrowsThePeople()
{
    ContactPicker* picker = openPicker();
    QVERIFY(picker && picker->isLoaded());
    auto* people = picker->findChild<QListView*>(QStringLiteral("peopleList"));
    QCOMPARE(people->model()->rowCount(), 2);
    // The lowercase search still matches Leitstelle Nord.
    QTest::keyClicks(picker->findChild<QLineEdit*>(QStringLiteral("searchField")), QStringLiteral("leit"));
    QCOMPARE(people->model()->rowCount(), 1);
    picker->selectPerson(0);
    // Row 1 of that person's numbers is the Main number, 112.
    picker->selectNumber(1);
    QCOMPARE(keypad->display()->text(), QStringLiteral("112"));
}

void PickerTest::cancelKeepsTheDialString()
{
    ContactPicker* picker = openPicker();
    QVERIFY(picker && picker->isLoaded());
    QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    QTRY_VERIFY(!keypad->contactPicker());
    QCOMPARE(keypad->display()->text(), QStringLiteral("123"));
}

void PickerTest::noContactsSaysWhereItLooked()
{
    keypad->setContactPickerFactory(
        [](QWidget* parent) { return new ContactPicker([](ContactLoading&) { return std::vector<ContactCard>{}; }, QStringLiteral("/nowhere"), parent); });
    ContactPicker* picker = openPicker();
    QVERIFY(picker && picker->isLoaded());
    auto* empty = picker->findChild<QLabel*>(QStringLiteral("emptyLabel"));
    QVERIFY(empty->isVisible());
    QVERIFY(empty->text().contains(QStringLiteral("/nowhere")));
    QVERIFY(!picker->findChild<QListView*>(QStringLiteral("peopleList"))->isVisible());
}

void PickerTest::pickingWhileASequencePlaysLeavesItPlaying()
{
    // The harness is rebuilt with its sleeper gated, so the call stays mid-sequence until it is
    // released.
    harness().reset(true);
    QTest::mouseClick(ScreenHarness::button(keypad.get(), "callKey"), Qt::LeftButton);
    harness().sleeper().waitForSleep(1);
    ContactPicker* picker = openPicker();
    QVERIFY(picker && picker->isLoaded());
    picker->selectPerson(0);
    picker->selectNumber(0);
    // The pick replaces the dial string, while the running call keeps sounding.
    QVERIFY(harness().engine().isBusy());
    QCOMPARE(harness().output().soundingCount(), 1);
    harness().finishSequences();
    // The running call plays the old 123: DTMF 1, 2 and 3 share the 697 Hz row with columns 1209,
    // 1336 and 1477 Hz.
    QCOMPARE(harness().output().playedTones(), (std::vector<std::vector<int>>{{697, 1209}, {697, 1336}, {697, 1477}}));
    QCOMPARE(keypad->display()->text(), QStringLiteral("017123456"));
}

// A large address book loads off the main thread and stays searchable.
void PickerTest::tenThousandContactsLoadAndFilter()
{
    keypad->setContactPickerFactory([](QWidget* parent) {
        auto many = [](ContactLoading&) {
            std::vector<ContactCard> cards;
            for (int i = 0; i < 10000; ++i)
                cards.push_back({QStringLiteral("Person %1").arg(i, 5, 10, QLatin1Char('0')), {{QString::number(100000 + i), QStringLiteral("Mobile")}}});
            return cards;
        };
        return new ContactPicker(many, QStringLiteral("many"), parent);
    });
    ContactPicker* picker = openPicker();
    QVERIFY(picker && picker->isLoaded());
    auto* people = picker->findChild<QListView*>(QStringLiteral("peopleList"));
    QCOMPARE(people->model()->rowCount(), 10000);
    // Only Person 09999 contains 09999, in its name and in its number 109999.
    QTest::keyClicks(picker->findChild<QLineEdit*>(QStringLiteral("searchField")), QStringLiteral("09999"));
    QCOMPARE(people->model()->rowCount(), 1);
    picker->selectPerson(0);
    picker->selectNumber(0);
    QCOMPARE(keypad->display()->text(), QStringLiteral("109999"));
}

// While it loads, the picker says how far it has got; Cancel stops the load between two cards,
// and soon no thread reads any more.
void PickerTest::loadShowsProgressAndCancelStopsIt()
{
    const auto folder = slowFolder();
    WatchedLoads loads;
    keypad->setContactPickerFactory([&](QWidget* parent) { return new ContactPicker(loads.loader(folder->path()), folder->path(), parent); });
    QTest::mouseClick(ScreenHarness::button(keypad.get(), "contactsKey"), Qt::LeftButton);
    ContactPicker* picker = keypad->contactPicker();
    QVERIFY(picker);
    auto* label = picker->findChild<QLabel*>(QStringLiteral("emptyLabel"));
    // Waits until progress shows a nonzero card count and a nonzero file count.
    QTRY_VERIFY(label->text().contains(QRegularExpression(QStringLiteral("Reading contacts… [1-9][0-9]* cards from [1-9]"))));
    QVERIFY(!picker->isLoaded());
    QTest::mouseClick(picker->findChild<QAbstractButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    // Every pool thread must finish within 200 ms of Cancel. Fewer than 250 files read shows the
    // load stopped early.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(200));
    QVERIFY(loads.filesRead < 250);
}

// Opening the picker again at once: the new load waits until the cancelled one has stopped.
void PickerTest::reopeningNeverRunsTwoLoads()
{
    const auto folder = slowFolder();
    WatchedLoads loads;
    keypad->setContactPickerFactory([&](QWidget* parent) { return new ContactPicker(loads.loader(folder->path()), folder->path(), parent); });
    // Three open and cancel rounds. Each waits until a load is running and then until the picker
    // has gone.
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(ScreenHarness::button(keypad.get(), "contactsKey"), Qt::LeftButton);
        QTRY_VERIFY(loads.running == 1);
        QTest::mouseClick(keypad->contactPicker()->findChild<QAbstractButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
        QTRY_VERIFY(!keypad->contactPicker());
    }
    QVERIFY(QThreadPool::globalInstance()->waitForDone(2000));
    // A peak of 1 shows that no new load overlapped one that was cancelled.
    QCOMPARE(loads.mostAtOnce.load(), 1);
}

// Open file… reads another phone's export off the main thread: the window keeps turning.
void PickerTest::openFileReadsOffTheMainThread()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export.vcf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The most cards a single file may hold.
    file.write(HostileVCards::manyCards(VCardReader::kMostCardsPerFile));
    file.close();
    ContactPicker* picker = openPicker();
    QVERIFY(picker && picker->isLoaded());
    int ticks = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    // A 5 ms timer counts how often the event loop turns while the file is read.
    timer.start(5);
    picker->openFile(path);
    // Straight after openFile the picker is not loaded, so the read has not run on this thread.
    QVERIFY(!picker->isLoaded());
    QTRY_VERIFY_WITH_TIMEOUT(picker->isLoaded(), 20000);
    // At least five ticks show the event loop ran during the read.
    QVERIFY2(ticks >= 5, qPrintable(QStringLiteral("the timer fired %1 times").arg(ticks)));
    QCOMPARE(picker->findChild<QListView*>(QStringLiteral("peopleList"))->model()->rowCount(), VCardReader::kMostCardsPerFile);
}
