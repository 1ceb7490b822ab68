// SPDX-License-Identifier: GPL-3.0-or-later
#include "Ab_55.h"

#include "builtinpicture.h"
#include "display.h"
#include "picturecontrol.h"
#include "picturefiles.h"

#include <QPushButton>

#include <utility>

using krum::platform::PictureControl;

namespace {
constexpr int kPictureSide = 346;
}

TAboutBox::TAboutBox(const QIcon& icon, QWidget* parent, Construction construction)
    : InfoDialog(QStringLiteral("AboutBox"), QStringLiteral("УВЕЛИЧЕНИЕ"), {362, 390}, parent) {
    setWindowIcon(icon);
    if (construction == Construction::Complete) completeConstruction();
}

void TAboutBox::createContents() {
    ImageAb = new PictureControl(this);
    ImageAb->setObjectName(QStringLiteral("ImageAb"));
    ImageAb->setGeometry(8, 4, 350, 350);
    ImageAb->setPlacement(PictureControl::Placement::TopLeft);
    // Overwritten before every showing; the built-in one only gives it its size and colours.
    ImageAb->setOwnPicture(
        krum::pictures::load(krum::pictures::kMagnifier, {kPictureSide, kPictureSide}));

    OKButton = makeOkButton({1, 364, 361, 25});
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

int TAboutBox::execFilling(std::function<void(QImage&)> fill) {
    m_fill = std::move(fill);
    const int result = exec();
    m_fill = nullptr; // in case it was never shown
    return result;
}

void TAboutBox::setVisible(bool visible) {
    InfoDialog::setVisible(visible);
    if (!visible || !m_fill) return;
    krum::platform::flushToDisplay(); // the map request goes out now
    std::exchange(m_fill, nullptr)(picture());
    ImageAb->update();
}

QImage& TAboutBox::picture() {
    Q_ASSERT(isComplete()); // the main window completes it with its own controls
    return *ImageAb->picture();
}
