// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the main window draws on the map picture and takes off again: the blinking outline of
// the chosen street, the blinking marker of the chosen organisation with the patch of map it
// covers, and the hit test's pen. Everything is drawn at 125 m, where display pixels are map
// pixels, and removed by XOR-drawing it again or by copying the patch back.

#include "canvas.h"
#include "mapstate.h"

#include <QPoint>

namespace krum::forms {

class MapHighlights {
  public:
    static constexpr int kPatchSide = 20; // the patch of map under the marker

    MapHighlights(const MapDatabase& db, SharedState& state);

    // The map picture and the patch store (a 20 x 20 RGB32 picture); both must outlive this.
    void setPictures(QImage* map, QImage* patch);
    // Called with what each drawing step changed on the map, for the control to repaint.
    void setMapChangeHook(platform::Canvas::ChangeHook hook);

    platform::Canvas& mapCanvas() { return map_; }

    // Street s with the current pen, every segment drawn separately so that XOR drawing the
    // same call again removes it: the outline from point k - 1 to k, the hit test backwards.
    enum class Segments { Forwards, Backwards };
    void drawStreet(int s, Segments direction);

    // One blink step of the street outline (Timer1) and of the marker (Timer2): while blinking,
    // drawn and removed in turn; once stopped, removed if it is drawn.
    void streetStep();
    void markerStep();

    // Sets the hit test's pen on the map.
    void useHitPen();

  private:
    QPoint organisationPoint() const;

    const MapDatabase& db_;
    SharedState& state_;
    platform::Canvas map_;
    platform::Canvas patch_;
};

} // namespace krum::forms
