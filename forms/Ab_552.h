// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reference text window: one read-only memo for the historical note or the telephone list,
// filled by the main window before every showing.

#include "infodialog.h"

class QPushButton;

namespace krum::platform {
class Memo;
} // namespace krum::platform

class TAboutBox2 : public krum::forms::InfoDialog {
    Q_OBJECT
  public:
    // Lines the memo takes before "Unable to insert a line": far more than a reference text
    // holds, and a bound on what a damaged file can make the window hold.
    static constexpr int kMemoLineCapacity = 10000;

    explicit TAboutBox2(QWidget* parent = nullptr);

    krum::platform::Memo* Memo1 = nullptr;
    QPushButton* OKButton = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
};
