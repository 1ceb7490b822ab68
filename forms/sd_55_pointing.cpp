// SPDX-License-Identifier: GPL-3.0-or-later
// Presses on the map: naming what lies under the pointer, the street hit test, the magnifier.

#include "sd_55.h"

#include "Ab_55.h"
#include "canvas.h"
#include "cp1251.h"
#include "fonts.h"
#include "listbox.h"
#include "mappicture.h"
#include "memo.h"
#include "picturecontrol.h"
#include "scrollbox.h"
#include "streethit.h"
#include "view.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString decodeName(const auto& shortString) {
    return QString::fromStdU16String(krum::decodeCp1251(shortString.view()));
}
} // namespace

void TSDIAppForm::Image1MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers,
                                  int X, int Y) {
    if (Button == Qt::RightButton) {
        showMagnifier(X, Y);
        return;
    }
    // The map point under the press.
    Memo1->clearLines();
    const int mx = krum::displayToMap(X, state_.MapScale);
    const int my = krum::displayToMap(Y, state_.MapScale);
    // Come to 125 m, centred on the point.
    if (state_.MapScale != 1.0) {
        But1_15Click(Sender);
        ScrollBox1->setPositions(mx - ScrollBox1->outerWidth() / 2,
                                 my - ScrollBox1->outerHeight() / 2);
    }
    // The colour under the press, highlights included: they are erased only next.
    const QRgb colour = highlights_.mapCanvas().pixel(mx, my);
    // Stop both highlights; no organisation directory stays open.
    ListBox1Clear(Sender);
    state_.FirmMode = false;
    state_.OfficeMode = false;
    // Close the directory controls: the sponsor's box comes back.
    ListBox1->clearItems();
    arrangeSharedArea(SharedArea::Sponsor);
    // Name the area, or look for a street.
    if (colour == krum::legend::kGreen || colour == krum::legend::kResidential) {
        Memo1->clearLines();
        Memo1->setFirstLine(colour == krum::legend::kGreen ? QStringLiteral("Зеленый массив")
                                                           : QStringLiteral("Жилой массив"));
        return;
    }
    Stroi(std::int16_t(mx), std::int16_t(my), Sender);
}

void TSDIAppForm::Stroi(std::int16_t X, std::int16_t Y, QObject* Sender) {
    Memo1->clearLines();
    arrangeSharedArea(SharedArea::Sponsor);
    highlights_.useHitPen();
    if (state_.SelStreet != 0) ListBox1Clear(Sender);
    const QRgb c0 = highlights_.mapCanvas().pixel(X, Y);
    const int s = krum::streetHitAt(db_.Streets, db_.StreetGrid, {X, Y}, [&](int candidate) {
        highlights_.drawStreet(candidate, krum::forms::MapHighlights::Segments::Backwards);
        const QRgb c1 = highlights_.mapCanvas().pixel(X, Y);
        highlights_.drawStreet(
            candidate,
            krum::forms::MapHighlights::Segments::Backwards); // XOR again: the picture is as it was
        return c1 != c0;
    });
    if (s != 0) {
        state_.SelStreet = std::int16_t(s);
        Memo1->setFirstLine(decodeName(db_.Streets[s].Name));
        state_.StreetMode = true;
        state_.StreetBlink = true; // the next tick draws the outline
        return;
    }
    state_.SelStreet = 0;
    state_.StreetMode = false;
}

void TSDIAppForm::showMagnifier(int x, int y) {
    const krum::MapCorner corner =
        krum::magnifierSource(x, y, Image1->width(), Image1->height(), state_.MapScale);
    AboutBox->OKButton->setFocus();
    AboutBox->execFilling([this, corner](QImage& picture) {
        krum::platform::Canvas magnified(&picture);
        magnified.copyRect(QRect(0, 0, krum::kMagnifierTarget, krum::kMagnifierTarget), map_,
                           QRect(corner.X, corner.Y, krum::kMagnifiedSide, krum::kMagnifiedSide));
    });
}

void TSDIAppForm::prepareFirstUses() {
    krum::platform::rasterizeLettersAhead(this);
    AboutBox->createNativeWindow();
}
