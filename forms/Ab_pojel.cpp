// SPDX-License-Identifier: GPL-3.0-or-later
#include "Ab_pojel.h"

#include "accessiblerole.h"
#include "builtinpicture.h"
#include "picturecontrol.h"
#include "picturefiles.h"

#include <QFrame>
#include <QPushButton>

using krum::platform::PictureControl;

// Builds a framed picture with a button below it that closes the dialog as accepted; all of the
// work is in the constructor.
TAboutBox4::TAboutBox4(QWidget* parent)
    : InfoDialog(QStringLiteral("AboutBox4"), QStringLiteral("Внимание"), {298, 213}, parent) {
    using krum::forms::setAccessibleRole;
    setAccessibleDescription(QStringLiteral("Объявление"));
    Panel1 = krum::forms::makePictureFrame(this, "Panel1", {8, 8, 281, 161});
    setAccessibleRole(Panel1, QAccessible::Pane);
    Panel1->setAccessibleName(QStringLiteral("Рамка картинки"));
    // A child of the frame, so its geometry counts from the frame's corner: x = 5 there is 8 + 5 =
    // 13 in the window.
    Image1 = new PictureControl(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    setAccessibleRole(Image1, QAccessible::Graphic);
    Image1->setAccessibleName(QStringLiteral("Объявление"));
    Image1->setAccessibleDescription(
        QStringLiteral("Приглашение фирмам поместить сведения о себе в следующий выпуск карты"));
    Image1->setGeometry(5, 6, 270, 150);
    Image1->setPlacement(PictureControl::Placement::TopLeft);
    // The size asked for equals the control's 270 x 150; change the two together, or the picture
    // is cut off or leaves a gap.
    Image1->setOwnPicture(krum::pictures::load(krum::pictures::kNotice, {270, 150}));

    // Ends level with the frame at the right: 9 + 280 = 8 + 281 = 289.
    OKButton = makeOkButton({9, 180, 280, 25});
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}
