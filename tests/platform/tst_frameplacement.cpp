// SPDX-License-Identifier: GPL-3.0-or-later
// The client rectangle inside outer bounds, for a frame measured in device pixels and turned
// into the window's own: at a fractional scale each edge goes to the nearest pixel.
#include "frameplacement.h"
#include "testclasses.h"

#include <QTest>

using krum::platform::clientWithin;

class TestFramePlacement : public QObject {
    Q_OBJECT
  private slots:
    void clientWithinBounds_data();
    void clientWithinBounds();
};

void TestFramePlacement::clientWithinBounds_data() {
    QTest::addColumn<QMarginsF>("frame");
    QTest::addColumn<QRect>("client");
    const auto device = [](int l, int t, int r, int b, qreal ratio) {
        return QMarginsF(l, t, r, b) / ratio;
    };
    QTest::newRow("no frame") << QMarginsF() << QRect(521, 22, 383, 733);
    QTest::newRow("scale 1") << device(1, 20, 1, 1, 1) << QRect(522, 42, 381, 712);
    // At 2, a frame 1 + 1 device pixels wide takes one pixel of the width, not two.
    QTest::newRow("scale 2, odd frame") << device(1, 21, 1, 1, 2) << QRect(522, 33, 382, 722);
    QTest::newRow("scale 2, even frame") << device(2, 20, 2, 2, 2) << QRect(522, 32, 381, 722);
    QTest::newRow("scale 1.5") << device(1, 20, 1, 1, 1.5) << QRect(522, 35, 381, 719);
}

void TestFramePlacement::clientWithinBounds() {
    QFETCH(QMarginsF, frame);
    QFETCH(QRect, client);
    QCOMPARE(clientWithin(QRect(521, 22, 383, 733), frame), client);
}

static RegisterTest<TestFramePlacement> registerFramePlacement;
#include "tst_frameplacement.moc"
