// SPDX-License-Identifier: GPL-3.0-or-later
// The reference texts, the about window and printing, reached from the main window's top bar.

#include "sd_55.h"

#include "Ab_551.h"
#include "Ab_552.h"
#include "apptitle.h"
#include "datafile.h"
#include "errorbox.h"
#include "memo.h"
#include "printer.h"
#include "printlayout.h"
#include "scrollbox.h"
#include "services.h"
#include "textfile.h"
#include "textline.h"

#include <QPointer>

using krum::platform::Memo;

namespace {

const QString kPrintFontFace = QStringLiteral("Arial Cyr");
const QString kPrintingMessage = QStringLiteral("Печатает...");

// A failure inside a user action: the handler stops, the program goes on.
void showFailure(QWidget* parent, const QString& message) {
    krum::platform::showErrorBox(parent, krum::forms::kApplicationTitle,
                                 message + QLatin1Char('.'));
}

QString referenceLine(const std::string& bytes) {
    return QString::fromStdU16String(krum::lineForDisplay(bytes));
}

// The memo cleared, then every line of the file appended, each file operation checked as it
// returns. The lines read until a failure stay in the memo.
krum::IoResult fillReferenceText(Memo& memo, const std::string& path) {
    memo.clearLines();
    return krum::readTextLines(
        path, krum::kReferenceLineLength, krum::kReferenceTextBytes,
        [&](std::string&& line) { return memo.appendLine(referenceLine(line)); });
}

void showReferenceText(QWidget* owner, TAboutBox2* box, const std::string& path) {
    Q_ASSERT(box); // start-up hands the window over before the first event
    if (auto failure = fillReferenceText(*box->Memo1, path)) {
        showFailure(owner, QString::fromStdString(failure->message));
        return;
    }
    box->exec();
}

} // namespace

void TSDIAppForm::Button1Click(QObject*) {
    showReferenceText(this, AboutBox2, state_.ExeDir + krum::kHistoryFile);
}

void TSDIAppForm::Button5Click(QObject*) {
    showReferenceText(this, AboutBox2, state_.ExeDir + krum::kPhonesFile);
}

void TSDIAppForm::Button2Click(QObject*) {
    Q_ASSERT(AboutBox1); // start-up hands the window over before the first event
    AboutBox1->exec();
}

void TSDIAppForm::Button3Click(QObject* Sender) {
    // At 125 m the scroll positions are map coordinates; the highlights are gone.
    But1_15Click(Sender);
    // The page, from the view and the clock (date, then time, read one after the other).
    const krum::PrintedView view{ScrollBox1->horzPosition(), ScrollBox1->vertPosition(),
                                 ScrollBox1->outerWidth(), ScrollBox1->outerHeight()};
    auto& services = krum::platform::services();
    const QString date = services.shortDateText(services.now().date());
    const QString time = services.longTimeText(services.now().time());
    const krum::PrintPage page =
        krum::printLayout(view, date.toStdU16String(), time.toStdU16String());
    Memo1->clearLines();
    // The default printer, upright; no printer ends the press here.
    auto& printer = krum::platform::printer();
    if (!printer.chooseDefaultPrinter() || !printer.setPortrait()) {
        showFailure(this, printer.errorString());
        return;
    }
    printer.setFontFace(kPrintFontFace);
    // "Печатает..." stays in the memo while the job runs.
    Memo1->setFirstLine(kPrintingMessage);
    if (!printer.beginJob()) {
        showFailure(this, printer.errorString());
        return;
    }
    // Title, date line, emblem and the view, where the layout puts them.
    const auto rect = [](const krum::PageRect& r) {
        return QRect(r.left, r.top, r.width(), r.height());
    };
    const auto point = [](const krum::PagePoint& p) { return QPoint(p.x, p.y); };
    printer.drawText(point(page.titleAt), QString::fromStdU16String(page.title));
    printer.drawText(point(page.dateLineAt), QString::fromStdU16String(page.dateLine));
    printer.copyImage(rect(page.emblemPage), printEmblem(), rect(page.emblemSource));
    printer.copyImage(rect(page.mapPage), map_, rect(page.mapSource));
    // The page goes to the printing system on a thread of its own: meanwhile the window paints
    // "Печатает...", the clock ticks and a press on "Печать" meets the running job. The line
    // goes when the answer comes, before a failure's box.
    printer.endJob([form = QPointer<TSDIAppForm>(this)](const QString& failure) {
        if (!form) return;
        // Whatever the user put in the memo since stays.
        if (form->Memo1->lines() == QStringList{kPrintingMessage}) form->Memo1->clearLines();
        if (!failure.isEmpty()) showFailure(form, failure);
    });
}
