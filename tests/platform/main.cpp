// Runs every test class of the platform layer in one program.
#include <QApplication>
#include <QTest>

#include "testclasses.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    int failures = 0;
    for (QObject* test : platformTests())
        failures += QTest::qExec(test, argc, argv);
    return failures == 0 ? 0 : 1;
}
