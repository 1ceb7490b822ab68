// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plan of the city: streets with their roles, and the drawing under them.

#include "geometry.h"
#include "names.h"

#include <QPolygonF>
#include <QString>

#include <string>
#include <vector>

namespace citygen {

enum class Role {
    Lattice,
    Lane,
    Arterial,
    Avenue,
    Embankment,
    Bridge,
    Highway,
    Square,
    Village,
    Railside,
    Ring
};

struct Road {
    QPolygonF line; // at most 20 points
    int width = 13;
    Role role = Role::Lattice;
    int district = -1;
    bool deadEnd = false; // one end stops short of any street
    std::string name;     // UTF-8, with its type word
};

enum class Fill { Land, Residential, Green, Water, Paved };

struct Area {
    Fill fill;
    QPolygonF polygon;
};

struct Label {
    int size;
    QString font;
    int angle;
    QPointF at;
    QString text;
    bool title = false;
};

struct Plan {
    std::vector<Area> areas; // painted in order
    struct Band {
        int width;
        QPolygonF line;
    };
    std::vector<Band> rivers;
    std::vector<QPolygonF> rails;
    std::vector<Road> roads;
    std::vector<Label> labels;
};

// Lays out the whole city from the seed; names are given to every road.
Plan layOutCity(std::uint64_t seed);

} // namespace citygen
