// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <functional>
#include <memory>

// Each test file registers its class here; main() makes and runs them once the application
// exists.
using TestFactory = std::function<std::unique_ptr<QObject>()>;
QList<TestFactory>& platformTests();

template <class T> struct RegisterTest {
    RegisterTest() {
        platformTests().append([] { return std::unique_ptr<QObject>(new T); });
    }
};
