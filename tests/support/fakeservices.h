// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one stand-in for the system services in tests: the system's own, but for what a test
// fixes (the moment, the texts of time and date, the random draws), put in place for the
// lifetime of a guard.

#include "services.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace testsupport {

class FakeServices : public krum::platform::SystemServices {
  public:
    std::optional<QDateTime> at;     // the clock stands still here; unset: the real clock
    std::optional<QString> timeText; // what every long time reads, whatever the time
    bool plainFormats = false;       // "hh:mm:ss" and "dd.MM.yyyy" instead of the user's
    bool scriptedDraws = false;      // draws come from `draws`, then the range's low end
    QList<int> draws;                // the next scripted draws, first first
    std::optional<int> heldDraw;     // every draw is this, kept within the range
    mutable int clockReads = 0;      // how often now() was asked
    QStringList calls;               // "seed", and "lo..hi" for each draw

    QDateTime now() const override {
        ++clockReads;
        return at ? *at : SystemServices::now();
    }
    QString longTimeText(const QTime& t) const override {
        if (timeText) return *timeText;
        return plainFormats ? t.toString(QStringLiteral("hh:mm:ss"))
                            : SystemServices::longTimeText(t);
    }
    QString shortDateText(const QDate& d) const override {
        return plainFormats ? d.toString(QStringLiteral("dd.MM.yyyy"))
                            : SystemServices::shortDateText(d);
    }
    void seedFromClock() override {
        calls << QStringLiteral("seed");
        if (!scriptedDraws && !heldDraw) SystemServices::seedFromClock();
    }
    int randomInRange(int lo, int hi) override {
        calls << QStringLiteral("%1..%2").arg(lo).arg(hi);
        if (heldDraw) return std::clamp(*heldDraw, lo, hi);
        if (scriptedDraws) return draws.isEmpty() ? lo : draws.takeFirst();
        return SystemServices::randomInRange(lo, hi);
    }
};

// Puts the services in place, and the system's back when it goes.
class ServicesGuard {
  public:
    explicit ServicesGuard(krum::platform::Services& services) {
        krum::platform::setServices(&services);
    }
    ~ServicesGuard() { krum::platform::setServices(nullptr); }
    ServicesGuard(const ServicesGuard&) = delete;
    ServicesGuard& operator=(const ServicesGuard&) = delete;
};

} // namespace testsupport
