// SPDX-License-Identifier: GPL-3.0-or-later
// Runs every test class of the platform layer in one program.
#include <QApplication>
#include <QTest>

#include "testclasses.h"

QList<TestFactory>& platformTests() {
    static QList<TestFactory> tests;
    return tests;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failures = 0;
    for (const TestFactory& make : platformTests())
        failures += QTest::qExec(make().get(), argc, argv);
    return failures == 0 ? 0 : 1;
}
