#include "FitRowTest.h"

#include "FitRow.h"

#include <QPushButton>
#include <QTest>

// Two buttons, one with a long label: equal halves where both labels fit half the width, each
// its own width where only their sum fits, one above the other where even that does not.
void FitRowTest::standsWhatDoesNotFitSideBySide_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("arrangement");
    QTest::newRow("wide: equal halves") << 800 << "equal";
    QTest::newRow("the long label needs more than half") << 0 << "unequal";
    QTest::newRow("narrower than both labels") << 1 << "stacked";
}

void FitRowTest::standsWhatDoesNotFitSideBySide()
{
    QFETCH(int, width);
    QFETCH(QString, arrangement);
    QWidget container;
    auto* shortOne = new QPushButton(QStringLiteral("OK"), &container);
    auto* longOne = new QPushButton(QStringLiteral("A label far longer than the other one"), &container);
    FitRow* row = FitRow::adopt(&container);
    row->setSpacing(6);
    QCOMPARE(row->count(), 2);
    const int shortLeast = shortOne->minimumSizeHint().width();
    const int longLeast = longOne->minimumSizeHint().width();
    // The cases between the measured widths, whatever the font.
    if (width == 0)
        width = longLeast + shortLeast + 6 + 2;
    else if (width == 1)
        width = longLeast + shortLeast;
    QVERIFY(longLeast * 2 + 6 > longLeast + shortLeast + 6 + 2); // the middle case is real
    container.resize(width, row->heightForWidth(width));
    container.show();
    QVERIFY(QTest::qWaitForWindowExposed(&container));
    row->setGeometry(QRect(0, 0, width, row->heightForWidth(width)));
    const QRect a = shortOne->geometry();
    const QRect b = longOne->geometry();
    QVERIFY(!a.intersects(b));
    QVERIFY(a.width() >= shortLeast && b.width() >= longLeast);
    QVERIFY(QRect(0, 0, width, row->heightForWidth(width)).contains(a.united(b)));
    if (arrangement == QLatin1String("stacked")) {
        QCOMPARE(a.x(), b.x());
        QCOMPARE(b.width(), width);
        QCOMPARE(row->heightForWidth(width), a.height() + 6 + b.height());
    } else {
        QCOMPARE(a.y(), b.y());
        QCOMPARE(row->heightForWidth(width), std::max(a.height(), b.height()));
        QCOMPARE(a.width() == b.width(), arrangement == QLatin1String("equal"));
    }
    QCOMPARE(row->minimumSize().width(), longLeast); // never asks for more than its widest control
}
