// SPDX-License-Identifier: GPL-3.0-or-later
#include "Ab_552.h"

#include "fonts.h"
#include "memo.h"

#include <QPushButton>

using krum::platform::Memo;

// Builds a read-only, wrapping text window, blue on grey, and returns it to the top of its text at
// each showing.
TAboutBox2::TAboutBox2(QWidget* parent)
    : InfoDialog(QStringLiteral("AboutBox2"), QStringLiteral("СПРАВКА"), {473, 260}, parent) {
    setAccessibleDescription(QStringLiteral("Справочный текст"));
    Memo1 = new Memo(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setAccessibleName(QStringLiteral("Текст справки"));
    Memo1->setGeometry(8, 8, 457, 220);
    Memo1->setReadOnly(true);
    Memo1->setFont(krum::platform::pixelFont(QStringLiteral("MS Sans Serif"), 11));
    // Changed on a copy of the memo's own palette, so the other colour roles keep their values.
    QPalette pal = Memo1->palette();
    pal.setColor(QPalette::Base, QColor(192, 192, 192));
    pal.setColor(QPalette::Text, QColor(0, 0, 255));
    Memo1->setPalette(pal);
    Memo1->setWrapping(true);
    Memo1->setLineCapacity(kMemoLineCapacity);
    Memo1->setFirstLine(QStringLiteral("ГОРОД КРУМЬ !"));

    OKButton = makeOkButton({197, 234, 75, 25});
    // Tab goes from the button to the memo; by default Qt would follow the order of creation, memo
    // first.
    setTabOrder(OKButton, Memo1);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox2::showEvent(QShowEvent* event) {
    InfoDialog::showEvent(event);
    // The memo outlives a closing of the window, so it could otherwise reopen scrolled to where
    // the reader left it.
    Memo1->scrollToTop();
}
