// SPDX-License-Identifier: GPL-3.0-or-later
#include "Ab_55.h"

#include "accessiblerole.h"
#include "builtinpicture.h"
#include "display.h"
#include "picturecontrol.h"
#include "picturefiles.h"

#include <QPushButton>

#include <utility>

using krum::platform::PictureControl;

namespace {
// Runs a modal picture window whose image is drawn by a callback during the showing itself.
// execFilling keeps the callback in fill_ and enters exec(), which shows the window through
// setVisible. That override takes the callback out, lets it draw into the control's image and asks
// for a repaint.
constexpr int kPictureSide = 346;
}

TAboutBox::TAboutBox(const QIcon& icon, QWidget* parent)
    : InfoDialog(QStringLiteral("AboutBox"), QStringLiteral("УВЕЛИЧЕНИЕ"), {362, 390}, parent) {
    setWindowIcon(icon);
    setAccessibleDescription(QStringLiteral("Участок карты крупнее в 1,4 раза"));
    ImageAb = new PictureControl(this);
    ImageAb->setObjectName(QStringLiteral("ImageAb"));
    krum::forms::setAccessibleRole(ImageAb, QAccessible::Graphic);
    ImageAb->setAccessibleName(QStringLiteral("Участок карты крупнее"));
    // The 346-pixel picture sits at the top left, so 350 - 346 = 4 pixels stay free at the right
    // and bottom.
    ImageAb->setGeometry(8, 4, 350, 350);
    ImageAb->setPlacement(PictureControl::Placement::TopLeft);
    // Overwritten before every showing; the built-in one only gives it its size and colours.
    ImageAb->setOwnPicture(
        krum::pictures::load(krum::pictures::kMagnifier, {kPictureSide, kPictureSide}));

    OKButton = makeOkButton({1, 364, 361, 25});
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

int TAboutBox::execFilling(std::function<void(QImage&)> fill) {
    fill_ = std::move(fill);
    const int result = exec();
    fill_ = nullptr; // in case it was never shown
    return result;
}

void TAboutBox::setVisible(bool visible) {
    InfoDialog::setVisible(visible);
    if (!visible || !fill_) return;
    krum::platform::flushToDisplay(); // the map request goes out now
    // Emptied before the call, so a show made while the callback runs, or a later one without
    // execFilling, does not draw again.
    std::exchange(fill_, nullptr)(picture());
    // Drawing into the QImage does not by itself schedule a paint of the widget.
    ImageAb->update();
}

QImage& TAboutBox::picture() {
    return *ImageAb->picture();
}
