// SPDX-License-Identifier: GPL-3.0-or-later
#include "Ab_551.h"

#include "accessiblerole.h"
#include "builtinpicture.h"
#include "picturecontrol.h"
#include "picturefiles.h"

#include <QFrame>
#include <QPushButton>

using krum::platform::PictureControl;

namespace {

// Shown at the top left of a control sized to it.
PictureControl* pictureSizedToIt(QWidget* parent, const char* name, QPoint at, QImage picture) {
    auto* image = new PictureControl(parent);
    image->setObjectName(QString::fromLatin1(name));
    image->setPlacement(PictureControl::Placement::TopLeft);
    image->setGeometry(QRect(at, picture.size()));
    image->setOwnPicture(std::move(picture));
    return image;
}

} // namespace

TAboutBox1::TAboutBox1(QWidget* parent)
    : InfoDialog(QStringLiteral("AboutBox1"), QStringLiteral("Электронная карта города КРУМЬ"),
                 {367, 298}, parent) {
    using krum::forms::setAccessibleRole;
    setAccessibleDescription(QStringLiteral("О программе"));
    Panel1 = krum::forms::makePictureFrame(this, "Panel1", {3, 7, 360, 260});
    setAccessibleRole(Panel1, QAccessible::Pane);
    Panel1->setAccessibleName(QStringLiteral("Рамка картинки"));
    Image1 = pictureSizedToIt(Panel1, "Image1", {2, 2},
                              krum::pictures::load(krum::pictures::kAbout, {356, 256}));
    setAccessibleRole(Image1, QAccessible::Graphic);
    Image1->setAccessibleName(QStringLiteral("О программе"));
    Image1->setAccessibleDescription(
        QStringLiteral("Эмблема города, название и год выпуска, версия и создатели"));
    Image2 = pictureSizedToIt(Panel1, "Image2", {2, 2},
                              krum::pictures::load(krum::pictures::kCredits, {346, 246}));
    setAccessibleRole(Image2, QAccessible::Graphic);
    Image2->setAccessibleName(QStringLiteral("Авторы"));
    Image2->hide();

    Image3 = new PictureControl(this);
    Image3->setObjectName(QStringLiteral("Image3"));
    Image3->setGeometry(2, 280, 11, 10);
    setAccessibleRole(Image3, QAccessible::Graphic);
    Image3->setAccessibleName(QStringLiteral("Переключатель картинок"));
    Image3->setAccessibleDescription(
        QStringLiteral("Двойной щелчок показывает авторов или сведения о программе"));

    OKButton = makeOkButton({143, 275, 74, 22});
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(Image3, &PictureControl::doubleClicked, this, [this] { Image3DblClick(Image3); });
}

void TAboutBox1::Image3DblClick(QObject*) {
    Image1->setVisible(Image1->isHidden());
    Image2->setVisible(Image2->isHidden());
    if (!Image2->isHidden()) {
        // Aligned to fill the frame's inside. Sizing to the picture gives way to the alignment,
        // so the credits sit at the top left and the frame shows in a 10-pixel band.
        Image2->setGeometry(Panel1->contentsRect());
    } else {
        // Sizing and alignment off: a 10 x 10 control at the same corner.
        Image2->setGeometry(QRect(Image2->pos(), QSize(10, 10)));
    }
}
