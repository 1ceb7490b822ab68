// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The magnifier: a modal window showing a square of the map enlarged 1.4 times.

#include "infodialog.h"

#include <QImage>

#include <functional>

class QPushButton;

namespace krum::platform {
class PictureControl;
} // namespace krum::platform

class TAboutBox : public krum::forms::InfoDialog {
    Q_OBJECT
  public:
    explicit TAboutBox(const QIcon& icon, QWidget* parent = nullptr);

    // The 346 x 346 picture of ImageAb, refilled before every showing.
    QImage& picture();
    // Shows the window modally and draws the picture with fill while the window manager frames
    // the window, so that the first paint already has it.
    int execFilling(std::function<void(QImage&)> fill);
    void setVisible(bool visible) override;

    krum::platform::PictureControl* ImageAb = nullptr;
    QPushButton* OKButton = nullptr;

  private:
    std::function<void(QImage&)> fill_;
};
