// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A main window over a small database made in the test, on a map picture of known colours.

#include "cp1251.h"
#include "grid.h"
#include "mainwindowprobe.h"
#include "mappicture.h"
#include "mapstate.h"

#include <QImage>
#include <QPainter>

#include <initializer_list>
#include <memory>

namespace fixture {

inline const QColor kOpenLand = QColor::fromRgb(krum::legend::kLand);
inline const QColor kGreen = QColor::fromRgb(krum::legend::kGreen);
inline const QColor kResidential = QColor::fromRgb(krum::legend::kResidential);
inline const QColor kStreetBand = QColor::fromRgb(krum::legend::kStreet);

inline krum::TStreetRec street(const char* utf8Name, std::initializer_list<krum::TMapPoint> pts) {
    krum::TStreetRec s;
    s.Name.assign(krum::utf8ToCp1251(utf8Name).value());
    int j = 0;
    for (const krum::TMapPoint& p : pts)
        s.Points[j++] = p;
    return s;
}

// The database and the shared state, made before the window that works on them.
struct FormData {
    krum::MapDatabase db;
    krum::SharedState state;

    explicit FormData(std::initializer_list<krum::TStreetRec> streets) {
        int k = 0;
        for (const krum::TStreetRec& s : streets)
            db.Streets[++k] = s;
        db.Streets.setCount(k);
        krum::buildStreetGrid(db.Streets, db.StreetGrid);
        state.MapScale = 1.0;
    }
};

// Streets are given in table order (already sorted); the grid is built from them.
struct Form : FormData {
    std::unique_ptr<TSDIAppForm> form;
    krumtest::MainControls ui;
    QImage pristine;

    explicit Form(std::initializer_list<krum::TStreetRec> streets = {})
        : FormData(streets), form(std::make_unique<TSDIAppForm>(db, state)), ui(*form) {
        paintMap();
    }

    void addFirm(int k, int x, int y) {
        db.Firms[k].X = x;
        db.Firms[k].Y = y;
        db.Firms.setCount(std::max(db.Firms.count(), k));
    }
    void addOffice(int k, int x, int y) {
        db.Offices[k].X = x;
        db.Offices[k].Y = y;
        db.Offices.setCount(std::max(db.Offices.count(), k));
    }

    // Open land with a green park at (100..299, 100..299), a block of houses at
    // (400..599, 100..299), a street band along y 700..709 and a few odd pixels, so that every
    // drawing shows and every restore can be checked bit for bit.
    void paintMap() {
        QImage& map = MainWindowProbe::mapPicture(*form);
        map.fill(kOpenLand);
        QPainter p(&map);
        p.fillRect(100, 100, 200, 200, kGreen);
        p.fillRect(400, 100, 200, 200, kResidential);
        p.fillRect(0, 700, krum::kMapWidth, 10, kStreetBand);
        for (int i = 0; i < 400; ++i)
            map.setPixel((i * 97) % krum::kMapWidth, (i * 131) % krum::kMapHeight,
                         qRgb(i % 256, (i * 7) % 256, (i * 13) % 256));
        p.end();
        pristine = map.copy();
    }

    bool mapIsPristine() const { return MainWindowProbe::mapPicture(*form) == pristine; }
};

} // namespace fixture
