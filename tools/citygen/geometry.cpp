// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry.h"

#include "drawing.h"

#include <QLineF>
#include <QPainterPathStroker>

#include <cmath>

namespace citygen {

// Casting through uint32 gives negative arguments a defined value, and a separate multiplier for
// each argument makes (1, 2, 3) and (2, 1, 3) differ. The shifts and multiplications then spread
// nearby inputs over the whole range; three zeros still give exactly 0.
double hashUnit(int a, int b, int c) {
    std::uint64_t h = std::uint64_t(std::uint32_t(a)) * 0x9E3779B97F4A7C15ULL ^
                      std::uint64_t(std::uint32_t(b)) * 0xC2B2AE3D27D4EB4FULL ^
                      std::uint64_t(std::uint32_t(c)) * 0x165667B19E3779F9ULL;
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ULL;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBULL;
    h ^= h >> 31;
    // The top 53 bits fit a double exactly, and dividing by 2^53 keeps the largest result just
    // below 1.
    return static_cast<double>(h >> 11) / 9007199254740992.0;
}

// Catmull-Rom spline: the curve passes through the control points themselves. At either end the
// missing neighbour is replaced by the end point. The control line must not be empty, because its
// last point is read unconditionally.
QPolygonF smoothCurve(const QPolygonF& c, double step) {
    QPolygonF out;
    for (int i = 0; i + 1 < c.size(); ++i) {
        const QPointF p0 = c[std::max(0, i - 1)], p1 = c[i], p2 = c[i + 1],
                      p3 = c[std::min<int>(c.size() - 1, i + 2)];
        // Rounded down, so points can lie further apart than step: a span of 50 with step 18 gives
        // 2 pieces of about 25.
        const int n = std::max(1, static_cast<int>(QLineF(p1, p2).length() / step));
        for (int k = 0; k < n; ++k) {
            const double t = static_cast<double>(k) / n, t2 = t * t, t3 = t2 * t;
            out << 0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 +
                          (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
        }
    }
    // Each span leaves out its own end, which the next span supplies as its start; only the final
    // point has to be added.
    out << c.last();
    return out;
}

// Shifts each point along the normal of the line through its two neighbours. With y pointing down,
// direction (1, 0) has normal (0, 1), so positive d lies to the right of travel.
QPolygonF offsetLine(const QPolygonF& line, double d) {
    QPolygonF out;
    for (int i = 0; i < line.size(); ++i) {
        const QPointF a = line[std::max(0, i - 1)], b = line[std::min<int>(line.size() - 1, i + 1)];
        QPointF t = b - a;
        const double len = std::hypot(t.x(), t.y());
        // Coinciding neighbours leave a zero direction, and the point then stays where it was.
        t /= len > 0 ? len : 1;
        out << line[i] + QPointF(-t.y(), t.x()) * d;
    }
    return out;
}

QPainterPath strokeOf(const QPolygonF& line, double width) {
    return krumdata::bandOf(line, width);
}

double lengthOf(const QPolygonF& line) {
    double l = 0;
    for (int i = 1; i < line.size(); ++i)
        l += QLineF(line[i - 1], line[i]).length();
    return l;
}

double distanceToSegment(QPointF p, QPointF a, QPointF b) {
    const QPointF ab = b - a;
    const double l2 = QPointF::dotProduct(ab, ab);
    // The clamp keeps the foot of the perpendicular within the segment; a segment of no length
    // counts as the point a.
    const double t = l2 > 0 ? std::clamp(QPointF::dotProduct(p - a, ab) / l2, 0.0, 1.0) : 0;
    const QPointF q = a + ab * t;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

double distanceToLine(QPointF p, const QPolygonF& line, bool closed) {
    // Also the result for a line with fewer than two points.
    double best = 1e18;
    for (int i = 1; i < line.size(); ++i)
        best = std::min(best, distanceToSegment(p, line[i - 1], line[i]));
    if (closed && line.size() > 2)
        best = std::min(best, distanceToSegment(p, line.last(), line.first()));
    return best;
}

QPolygonF resample(const QPolygonF& line, double step) {
    QPolygonF out;
    for (int i = 0; i + 1 < line.size(); ++i) {
        const QLineF seg(line[i], line[i + 1]);
        // Rounded up, unlike smoothCurve: length 7 with step 3 gives 3 pieces of 2.33.
        const int n = std::max(1, static_cast<int>(std::ceil(seg.length() / step)));
        for (int k = 0; k < n; ++k)
            out << seg.pointAt(static_cast<double>(k) / n);
    }
    if (!line.isEmpty()) out << line.last();
    return out;
}

QPolygonF decimate(const QPolygonF& line, double step) {
    QPolygonF out;
    for (int i = 0; i < line.size(); ++i) {
        const bool last = i == line.size() - 1;
        if (out.isEmpty() || QLineF(out.last(), line[i]).length() >= step)
            out << line[i];
        else if (last) {
            // An end close to the last kept point replaces it, to avoid a short stub. With step
            // 60, an end 20 away replaces and one 40 away is added; the start is never replaced.
            if (out.size() > 1 && QLineF(out.last(), line[i]).length() < step / 2)
                out.last() = line[i];
            else
                out << line[i];
        }
    }
    return out;
}

QPointF boundaryBetween(const QPainterPath& region, QPointF inside, QPointF outside) {
    // Each turn halves the gap, so 24 turns reduce the 3 pixels of clipLine to far below a pixel.
    for (int i = 0; i < 24; ++i) {
        const QPointF mid = (inside + outside) / 2;
        (region.contains(mid) ? inside : outside) = mid;
    }
    return (inside + outside) / 2;
}

std::vector<QPolygonF> clipLine(const QPolygonF& line, const QPainterPath& region) {
    std::vector<QPolygonF> parts;
    QPolygonF current;
    // Inside and outside are judged only at these points, so a crossing in and out again between
    // two of them goes unnoticed.
    const QPolygonF fine = resample(line, 3);
    bool was = false;
    for (int i = 0; i < fine.size(); ++i) {
        const bool in = region.contains(fine[i]);
        if (in && !was && i > 0) current << boundaryBetween(region, fine[i], fine[i - 1]);
        if (in) current << fine[i];
        if (!in && was) {
            current << boundaryBetween(region, fine[i - 1], fine[i]);
            parts.push_back(current);
            current.clear();
        }
        was = in;
    }
    if (current.size() > 1) parts.push_back(current);
    // Back to the corners of the original line plus the cut points.
    for (auto& part : parts) {
        QPolygonF simple;
        simple << part.first();
        for (int i = 1; i + 1 < part.size(); ++i) {
            const QLineF a(simple.last(), part[i]), b(part[i], part[i + 1]);
            // angleTo runs from 0 to 360, so a slight turn the other way reads as nearly 360.
            // Measuring from the last kept corner lets a slow bend add up until a point is kept.
            if (std::abs(a.angleTo(b)) > 0.5 && std::abs(a.angleTo(b)) < 359.5) simple << part[i];
        }
        simple << part.last();
        part = simple;
    }
    return parts;
}

QPolygonF blob(Rng& rng, QPointF c, double rx, double ry, double roughness) {
    double amp[5], phase[5];
    for (int k = 0; k < 5; ++k) {
        // Higher waves are weaker. At full strength the five add up to 2.28 times roughness, so
        // 0.22 keeps the radius factor above about 0.5.
        amp[k] = rng.range(0, roughness) / (k + 1);
        phase[k] = rng.range(0, 2 * M_PI);
    }
    QPolygonF out;
    for (int i = 0; i < 72; ++i) {
        const double a = 2 * M_PI * i / 72;
        double r = 1;
        for (int k = 0; k < 5; ++k)
            r += amp[k] * std::sin((k + 2) * a + phase[k]);
        out << c + QPointF(std::cos(a) * rx * r, std::sin(a) * ry * r);
    }
    return out;
}

std::vector<QPolygonF> polygonsOf(const QPainterPath& path) {
    std::vector<QPolygonF> out;
    for (const QPolygonF& p : path.simplified().toSubpathPolygons())
        if (p.size() >= 3) out.push_back(p);
    return out;
}

QPainterPath pathOf(const QPolygonF& polygon) {
    QPainterPath p;
    p.addPolygon(polygon);
    p.closeSubpath();
    return p;
}

} // namespace citygen
