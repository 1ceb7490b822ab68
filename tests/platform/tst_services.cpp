// SPDX-License-Identifier: GPL-3.0-or-later
#include "services.h"

#include "fakeservices.h"
#include "testclasses.h"

#include <QRegularExpression>
#include <QTest>

using namespace krum::platform;

// Covers the clock, the time text and the random numbers behind services(). FakeServices supplies
// a settable time where a result must repeat; SystemServices is used where the real locale or
// generator is under test.
class TestServices : public QObject {
    Q_OBJECT
  private slots:
    void zoneLeftOutOfTimeFormat_data();
    void zoneLeftOutOfTimeFormat();
    void longTimeHasHoursMinutesSeconds();
    void seedComesFromTheTimeOfDay();
    void drawsAreUniformOverTheRange();
    void testsReplaceTheServices();
};

// The zone letters go together with the space beside them, at either end: "h:mm:ss AP t" becomes
// "h:mm:ss AP" with nothing trailing.
void TestServices::zoneLeftOutOfTimeFormat_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zone last") << "HH:mm:ss t"
                               << "HH:mm:ss";
    QTest::newRow("long zone name") << "HH:mm:ss tttt"
                                    << "HH:mm:ss";
    QTest::newRow("zone first") << "t HH:mm:ss"
                                << "HH:mm:ss";
    QTest::newRow("with AM/PM") << "h:mm:ss AP t"
                                << "h:mm:ss AP";
    QTest::newRow("no zone") << "H:mm:ss"
                             << "H:mm:ss";
}

void TestServices::zoneLeftOutOfTimeFormat() {
    QFETCH(QString, format);
    QFETCH(QString, expected);
    QCOMPARE(longTimeFormatWithoutZone(format), expected);
}

void TestServices::longTimeHasHoursMinutesSeconds() {
    // Single digits show whether minutes and seconds are padded. The pattern allows for the
    // machine's locale: 9 or 09, with or without an AM/PM mark.
    const QString text = SystemServices().longTimeText(QTime(9, 5, 7));
    QVERIFY2(QRegularExpression("^0?9:05:07( ?[AaPp][Mm])?$").match(text).hasMatch(),
             qPrintable(text));
}

void TestServices::seedComesFromTheTimeOfDay() {
    const QDateTime at(QDate(1997, 2, 1), QTime(10, 11, 12, 130));
    testsupport::FakeServices first, second, later;
    first.at = second.at = at;
    later.at = at.addMSecs(1);
    QList<int> a, b, c;
    // Seeding reads the time, so at has to be set first.
    for (testsupport::FakeServices* clock : {&first, &second, &later})
        clock->seedFromClock();
    // Eight draws from a million values: two different seeds could hardly agree on all of them by
    // chance.
    for (int i = 0; i < 8; ++i) {
        a << first.randomInRange(1, 1000000);
        b << second.randomInRange(1, 1000000);
        c << later.randomInRange(1, 1000000);
    }
    QCOMPARE(a, b);
    QVERIFY(a != c);
}

void TestServices::drawsAreUniformOverTheRange() {
    SystemServices random;
    // The seed differs from run to run, so the limits below are wide: 200 away from 1000 is over
    // six standard deviations.
    random.seedFromClock();
    QList<int> counts(40, 0);
    for (int i = 0; i < 40000; ++i) {
        const int n = random.randomInRange(1, 40);
        QVERIFY(n >= 1 && n <= 40);
        ++counts[n - 1];
    }
    for (int count : counts) // 1000 expected, standard deviation about 31
        QVERIFY2(count > 800 && count < 1200, qPrintable(QString::number(count)));
    // Both ends belong to the range, so a range of one value has to give that value.
    QCOMPARE(random.randomInRange(14, 14), 14);
}

void TestServices::testsReplaceTheServices() {
    testsupport::FakeServices fixed;
    fixed.at = QDateTime(QDate(1996, 12, 31), QTime(23, 59, 59));
    {
        // fixed is declared outside the block so that it outlives the guard, whose end of scope
        // puts the earlier services back.
        const testsupport::ServicesGuard inPlace(fixed);
        QCOMPARE(services().now().date(), QDate(1996, 12, 31));
    }
    QVERIFY(services().now().date().year() >= 2024);
}

static RegisterTest<TestServices> registerServices;
#include "tst_services.moc"
