#pragma once

#include <QList>
#include <QObject>

// Each test file registers its class here; main() runs them in this order.
QList<QObject*>& platformTests();

template <class T> struct RegisterTest {
    RegisterTest() { platformTests().append(new T); }
};
