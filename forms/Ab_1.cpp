// SPDX-License-Identifier: GPL-3.0-or-later
#include "Ab_1.h"

#include "accessiblerole.h"
#include "builtinpicture.h"
#include "picturecontrol.h"
#include "picturefiles.h"

#include <QPushButton>

using krum::platform::PictureControl;

// Covers the window with one picture and lays a button over it, whose click goes through
// OKButtonClick to end the dialog as accepted.
TAboutBox3::TAboutBox3(QWidget* parent)
    : InfoDialog(QStringLiteral("AboutBox3"), QStringLiteral("Электронная карта города Крумь "),
                 {776, 584}, parent) {
    setAccessibleDescription(QStringLiteral("Заставка программы"));
    Image1 = new PictureControl(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    krum::forms::setAccessibleRole(Image1, QAccessible::Graphic);
    Image1->setAccessibleName(QStringLiteral("Заставка"));
    Image1->setAccessibleDescription(
        QStringLiteral("Название программы, город, год и реклама спонсора выпуска"));
    Image1->setGeometry(rect());
    // In a 776 x 584 control a 768 x 576 picture leaves (776 - 768) / 2 = 4 pixels left and right,
    // and (584 - 576) / 2 = 4 above and below.
    Image1->setPlacement(PictureControl::Placement::Centre);
    Image1->setOwnPicture(krum::pictures::load(krum::pictures::kSplash, {768, 576}));

    // Made after the picture, which would otherwise cover it: Qt stacks later siblings above
    // earlier ones.
    OKButton = makeOkButton({588, 41, 131, 25}, QStringLiteral("Начать работу с картой"));
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(OKButton); });
}

void TAboutBox3::OKButtonClick(QObject*) {
    accept();
}
