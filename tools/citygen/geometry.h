// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Plane geometry for laying out the city.

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>

#include <cstdint>
#include <vector>

namespace citygen {

// A small deterministic generator, the same on every machine.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ULL + 1) {}
    double next() {
        state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state_ >> 11) / 9007199254740992.0;
    }
    double range(double a, double b) { return a + (b - a) * next(); }
    int below(int n) { return static_cast<int>(next() * n) % n; }
    bool chance(double p) { return next() < p; }

  private:
    std::uint64_t state_;
};

// A value in [0, 1) fixed by three integers, for jitter that does not depend
// on the order of generation.
double hashUnit(int a, int b, int c);

QPolygonF smoothCurve(const QPolygonF& control, double step);
QPolygonF offsetLine(const QPolygonF& line, double distance); // positive: to the right
QPainterPath strokeOf(const QPolygonF& line, double width);
double lengthOf(const QPolygonF& line);
double distanceToSegment(QPointF p, QPointF a, QPointF b);
double distanceToLine(QPointF p, const QPolygonF& line, bool closed = false);
// Points at most `step` apart along the line, keeping its corners.
QPolygonF resample(const QPolygonF& line, double step);
// Keeps the points of a dense line that lie at least `step` apart, and its ends.
QPolygonF decimate(const QPolygonF& line, double step);
// The parts of a polyline that lie inside a region.
std::vector<QPolygonF> clipLine(const QPolygonF& line, const QPainterPath& region);
// Where the way from `inside` towards `outside` leaves the region.
QPointF boundaryBetween(const QPainterPath& region, QPointF inside, QPointF outside);
// A blob around a centre: radius varied by a few random waves.
QPolygonF blob(Rng& rng, QPointF centre, double rx, double ry, double roughness);
std::vector<QPolygonF> polygonsOf(const QPainterPath& path);
QPainterPath pathOf(const QPolygonF& polygon);

} // namespace citygen
