// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The clock, the user's date and time formats and the random numbers, behind one interface
// that tests replace with setServices().

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <random>

namespace krum::platform {

class Services {
  public:
    virtual ~Services() = default;

    virtual QDateTime now() const = 0;
    // Hours, minutes and seconds in the user's format, with no time zone ("09:05:07").
    virtual QString longTimeText(const QTime& time) const = 0;
    // The date in the user's short format ("15.01.1997" in a Russian setting).
    virtual QString shortDateText(const QDate& date) const = 0;
    // Seeds the random numbers from the time of day.
    virtual void seedFromClock() = 0;
    // Uniform over lo..hi, both included.
    virtual int randomInRange(int lo, int hi) = 0;
};

// The real clock and the system locale.
class SystemServices : public Services {
  public:
    QDateTime now() const override;
    QString longTimeText(const QTime& time) const override;
    QString shortDateText(const QDate& date) const override;
    void seedFromClock() override;
    int randomInRange(int lo, int hi) override;

  protected:
    std::mt19937 random_;
};

// The system locale's long time format without its time-zone part.
QString longTimeFormatWithoutZone(QString format);

Services& services();
// Tests put their own in place; nullptr brings back the system's. Not owned.
void setServices(Services* replacement);

} // namespace krum::platform
