// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The about window: the about picture in a bevelled frame, and behind an unmarked spot left of
// "OK" the authors' credits.

#include "infodialog.h"

class QFrame;
class QPushButton;

namespace krum::platform {
class PictureControl;
} // namespace krum::platform

class TAboutBox1 : public krum::forms::InfoDialog {
    Q_OBJECT
  public:
    explicit TAboutBox1(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    krum::platform::PictureControl* Image1 = nullptr; // the about picture
    krum::platform::PictureControl* Image2 = nullptr; // the credits, hidden at first
    krum::platform::PictureControl* Image3 = nullptr; // the unmarked spot
    QPushButton* OKButton = nullptr;

  public slots:
    // Swaps the two pictures. The window lives for the whole run, so the picture in view when
    // it closes is the one in view at its next opening.
    void Image3DblClick(QObject* Sender);
};
