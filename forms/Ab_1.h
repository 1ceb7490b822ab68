// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The splash window: the title panel and the sponsor's advertisement, shown once at start-up.

#include "infodialog.h"

class QPushButton;

namespace krum::platform {
class PictureControl;
} // namespace krum::platform

class TAboutBox3 : public krum::forms::InfoDialog {
    Q_OBJECT
  public:
    explicit TAboutBox3(QWidget* parent = nullptr);

    krum::platform::PictureControl* Image1 = nullptr;
    QPushButton* OKButton = nullptr;

  public slots:
    void OKButtonClick(QObject* Sender);
};
