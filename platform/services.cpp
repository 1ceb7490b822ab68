// SPDX-License-Identifier: GPL-3.0-or-later
#include "services.h"

#include <QLocale>
#include <QRegularExpression>

namespace krum::platform {

QDateTime SystemServices::now() const {
    return QDateTime::currentDateTime();
}

QString longTimeFormatWithoutZone(QString format) {
    // "t", "tt", "ttt" or "tttt" name the zone; quoted literals are left alone.
    static const QRegularExpression zone(QStringLiteral("\\s*(?<!')\\bt+\\b(?!')\\s*"));
    // One space goes in for the zone and the blanks around it, so its neighbours stay apart:
    // "h:mm:ss t AP" becomes "h:mm:ss AP". The trim drops that space at an end: "HH:mm:ss tttt"
    // gives "HH:mm:ss".
    return format.replace(zone, QStringLiteral(" ")).trimmed();
}

QString SystemServices::longTimeText(const QTime& time) const {
    const QLocale locale = QLocale::system();
    return locale.toString(time, longTimeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)));
}

QString SystemServices::shortDateText(const QDate& date) const {
    return QLocale::system().toString(date, QLocale::ShortFormat);
}

void SystemServices::seedFromClock() {
    // The seed is 0 to 86399999 and ignores the date, so the same millisecond on another day
    // repeats the sequence. Without this call the generator runs from its fixed default seed.
    random_.seed(std::mt19937::result_type(now().time().msecsSinceStartOfDay()));
}

int SystemServices::randomInRange(int lo, int hi) {
    Q_ASSERT(lo <= hi); // an empty range has nothing to draw
    return std::uniform_int_distribution<int>(lo, hi)(random_);
}

namespace {
Services* replacement = nullptr;
} // namespace

Services& services() {
    // Built on the first call and kept, so the random sequence carries on from call to call.
    static SystemServices system;
    return replacement ? *replacement : system;
}

void setServices(Services* testServices) {
    replacement = testServices;
}

} // namespace krum::platform
