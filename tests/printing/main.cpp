// SPDX-License-Identifier: GPL-3.0-or-later
// The page layout, then the print handler.
#include <QApplication>
#include <QTest>

#include <memory>

std::unique_ptr<QObject> printLayoutTest();
std::unique_ptr<QObject> printingTest();

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failures = QTest::qExec(printLayoutTest().get(), argc, argv);
    failures += QTest::qExec(printingTest().get(), argc, argv);
    return failures == 0 ? 0 : 1;
}
