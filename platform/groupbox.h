// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A group box drawn as its layout means it: the frame's top line runs through the middle of the
// title, which stands on it at the left, and the box's controls, placed in pixels from its top
// left corner, lie inside the frame. (The toolkit's own look puts the title above the frame, so
// that controls placed for a frame through the title cut its line.)

#include <QGroupBox>

namespace krum::platform {

class GroupBox : public QGroupBox {
    Q_OBJECT
  public:
    explicit GroupBox(QWidget* parent = nullptr);

    // The inside of the frame below the title, where a control that fills the box goes.
    QRect clientArea() const;
    // The frame's outer rectangle: from half the title's height down, or the whole box.
    QRect frameRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace krum::platform
