// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The notice window: an invitation to firms, shown at start-up on its dates.

#include "infodialog.h"

class QFrame;
class QPushButton;

namespace krum::platform {
class PictureControl;
} // namespace krum::platform

class TAboutBox4 : public krum::forms::InfoDialog {
    Q_OBJECT
  public:
    explicit TAboutBox4(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    krum::platform::PictureControl* Image1 = nullptr;
    QPushButton* OKButton = nullptr;
};
