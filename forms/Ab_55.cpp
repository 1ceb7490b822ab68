#include "Ab_55.h"

#include "builtinpicture.h"
#include "fonts.h"
#include "picturecontrol.h"
#include "picturefiles.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

using krum::platform::PictureControl;

namespace {
constexpr int kPictureSide = 346;
}

TAboutBox::TAboutBox(const QIcon& icon, QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("УВЕЛИЧЕНИЕ"));
    setWindowIcon(icon);
    // A dialog frame: fixed size, the close command, no minimise or maximise boxes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(362, 390);
    setFont(krum::platform::pixelFont(QStringLiteral("MS Sans Serif"), 11));

    ImageAb = new PictureControl(this);
    ImageAb->setObjectName(QStringLiteral("ImageAb"));
    ImageAb->setGeometry(8, 4, 350, 350);
    ImageAb->setPlacement(PictureControl::Placement::TopLeft);
    // Overwritten before every showing; the built-in one only gives it its size and colours.
    ImageAb->setOwnPicture(
        krum::pictures::load(krum::pictures::kMagnifier, {kPictureSide, kPictureSide}));

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setGeometry(1, 364, 361, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    OKButton->setFocus();

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

QImage& TAboutBox::picture() {
    return *ImageAb->picture();
}
