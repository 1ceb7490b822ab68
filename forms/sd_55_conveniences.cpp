// SPDX-License-Identifier: GPL-3.0-or-later
// The main window hands its controls to the conveniences (conveniences.h), which add keys, the
// wheel, a drag of the map, the finder, tooltips and names on top of the handlers.

#include "sd_55.h"

#include "Ab_55.h"
#include "Ab_552.h"
#include "conveniences.h"
#include "scales.h"

#include <QPushButton>

void TSDIAppForm::addConveniences() {
    krum::forms::Conveniences::Controls c;
    c.window = this;
    c.Button1 = Button1;
    c.Button2 = Button2;
    c.Button3 = Button3;
    c.Button4 = Button4;
    c.Button5 = Button5;
    c.BitBtnL = BitBtnL;
    c.BitBtnUp = BitBtnUp;
    c.BitBtnRi = BitBtnRi;
    c.BitBtnDown = BitBtnDown;
    for (std::size_t i = 0; i < krum::forms::kScales.size(); ++i)
        c.scaleButtons[i] = scaleButton(krum::forms::kScales[i]);
    c.ButAdm = ButAdm;
    c.ButKom = ButKom;
    c.ButStreet = ButStreet;
    c.ScrollBox1 = ScrollBox1;
    c.Image1 = Image1;
    c.Memo1 = Memo1;
    c.Memo2 = Memo2;
    c.Label3 = Label3;
    c.Timer3 = Timer3;
    c.ListBox1 = ListBox1;
    c.ListBox2 = ListBox2;
    c.ListBox3 = ListBox3;
    c.Edit1 = Edit1;
    c.Edit2 = Edit2;
    c.moveFocus = [this](bool next) { focusNextPrevChild(next); };
    conveniences_ = new krum::forms::Conveniences(std::move(c), db_, state_, this);
    if (AboutBox2) conveniences_->addTextFind(AboutBox2);
}
