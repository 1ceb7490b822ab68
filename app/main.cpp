#include "painttrace.h"
#include "startup.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    krum::platform::tracePaintsIfAsked();
    return krum::runProgram();
}
