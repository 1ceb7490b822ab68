// SPDX-License-Identifier: GPL-3.0-or-later
// "Печать" in-process: the steps of a print in their order, against a printer that notes
// them, and the real printer with no printing system to reach.

#include "fakeservices.h"
#include "formfixture.h"

#include "errorbox.h"
#include "memo.h"
#include "printer.h"
#include "scrollbox.h"
#include "services.h"

#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <optional>

using fixture::Form;
using namespace krum;

namespace {

QString rectText(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Notes every call as a line of text; behaves as the system's printer does about its one job.
class NotingPrinter : public platform::Printer {
  public:
    bool installed = true;
    QStringList steps;
    QList<QImage> copied; // what each copyImage took from its picture
    std::function<void(const QString& step)> onStep;

    bool chooseDefaultPrinter() override {
        note("choose");
        if (printing) return fail(platform::kPrintingInProgress);
        return installed ? succeed() : fail(platform::kOperationNotSupported);
    }
    bool setPortrait() override {
        note("portrait");
        return printing ? fail(platform::kPrintingInProgress) : succeed();
    }
    void setFontFace(const QString& face) override { note("face " + face); }
    bool beginJob() override {
        note("begin");
        if (printing) return fail(platform::kPrintingInProgress);
        printing = true;
        return succeed();
    }
    bool isPrinting() const override { return printing; }
    void drawText(const QPoint& at, const QString& text) override {
        note(QStringLiteral("text %1,%2 %3").arg(at.x()).arg(at.y()).arg(text));
    }
    void copyImage(const QRect& pageRect, const QImage& image, const QRect& imageRect) override {
        copied << image.copy(imageRect);
        note(QStringLiteral("image %1 from %2 of %3x%4")
                 .arg(rectText(pageRect), rectText(imageRect))
                 .arg(image.width())
                 .arg(image.height()));
    }
    // The answer comes from the event loop, as the system's printer gives it.
    void endJob(JobDone done) override {
        note("end");
        QTimer::singleShot(0, [this, done] {
            printing = false;
            note(failure.isEmpty() ? "answer" : "answer " + failure);
            done(failure);
        });
    }
    QString failure; // what the job's answer says

  private:
    void note(const QString& step) {
        steps << step;
        if (onStep) onStep(step);
    }
    bool printing = false;
};

struct Box {
    QString caption, text;
};

} // namespace

class TestPrinting : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void stepsInOrder();
    void printsNoHighlight();
    void noDefaultPrinter();
    void noPrintingSystem();
    void jobFails();
    void pressWhileSpooling();

  private:
    // A main window of a desktop's size at 1 km, its view somewhere in the middle.
    void prepare(Form& f);

    NotingPrinter printer_;
    testsupport::FakeServices clock_;
    std::optional<testsupport::ServicesGuard> clockInPlace_;
    QList<Box> boxes_;
};

void TestPrinting::init() {
    printer_ = NotingPrinter();
    clock_.at = QDateTime(QDate(1997, 1, 15), QTime(9, 5, 7));
    clock_.plainFormats = true;
    clock_.clockReads = 0;
    boxes_.clear();
    platform::setPrinter(&printer_);
    clockInPlace_.emplace(clock_);
    platform::setErrorBoxHook([this](const QString& caption, const QString& text) {
        boxes_.append({caption, text});
    });
}

void TestPrinting::cleanup() {
    QTRY_VERIFY(!printer_.isPrinting()); // no answer left to come in the next test
    platform::setPrinter(nullptr);
    clockInPlace_.reset();
    platform::setErrorBoxHook({});
}

void TestPrinting::prepare(Form& f) {
    f.form->resize(1000, 800);
    f.ui.But_1000->click();
    f.ui.ScrollBox1->setHorzPosition(60);
    f.ui.ScrollBox1->setVertPosition(40);
    f.ui.Memo1->appendLine(QStringLiteral("Лесная"));
}

void TestPrinting::stepsInOrder() {
    Form f;
    prepare(f);
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;

    QMap<QString, QStringList> memoAt;
    QMap<QString, double> scaleAt;
    printer_.onStep = [&](const QString& step) {
        const QString key = step.section(' ', 0, 0);
        memoAt[key] = ui.Memo1->lines();
        scaleAt[key] = f.state.MapScale;
    };
    ui.Button3->click();

    // The 125 m view: its scroll positions are map coordinates.
    const int H0 = ui.ScrollBox1->horzPosition(), V0 = ui.ScrollBox1->vertPosition();
    const int W = ui.ScrollBox1->outerWidth(), H = ui.ScrollBox1->outerHeight();
    QCOMPARE(f.state.MapScale, 1.0);
    QVERIFY(H0 > 0 && V0 > 0);
    const QString title = QStringLiteral("Электронная карта г.КРУМЬ v.1.0 beta. ЛКГ");
    const QStringList expected{
        "choose",
        "portrait",
        "face Arial Cyr",
        "begin",
        "text 100,20 " + title,
        "text 150,60 15.01.1997    09:05:07",
        "image 100,66 32x32 from 0,0 32x32 of 32x32",
        QStringLiteral("image 100,200 %1x%2 from %3,%4 %5x%6 of 1957x1991")
            .arg(W + 400)
            .arg(H + 350)
            .arg(H0)
            .arg(V0)
            .arg(W)
            .arg(H),
        "end",
        "answer",
    };
    QTRY_COMPARE(printer_.steps, expected);
    QCOMPARE(clock_.clockReads, 2); // the date, then the time
    QVERIFY(boxes_.isEmpty());

    // The switch to 125 m came first; the memo was cleared before the printer was chosen and
    // said "Печатает..." while the page was produced.
    QCOMPARE(scaleAt["choose"], 1.0);
    QCOMPARE(memoAt["choose"], QStringList{});
    QCOMPARE(memoAt["begin"], QStringList{"Печатает..."});
    QCOMPARE(memoAt["end"], QStringList{"Печатает..."});
    QCOMPARE(memoAt["answer"], QStringList{"Печатает..."});
    QCOMPARE(ui.Memo1->lines(), QStringList{});

    QCOMPARE(printer_.copied[0], MainWindowProbe::printEmblem(form));
    QCOMPARE(printer_.copied[1], f.pristine.copy(H0, V0, W, H));
}

void TestPrinting::printsNoHighlight() {
    // A street blinking across the view, drawn at this moment.
    Form f({fixture::street("Лесная", {{100, 120}, {900, 120}, {900, 600}})});
    prepare(f);
    f.ui.But1_15->click();
    f.ui.ScrollBox1->setHorzPosition(0);
    f.ui.ScrollBox1->setVertPosition(0);
    f.state.SelStreet = 1;
    f.state.StreetBlink = true;
    krumtest::tick(f.ui.Timer1);
    QVERIFY(f.state.StreetShown);
    QVERIFY(!f.mapIsPristine());

    f.ui.Button3->click();
    QVERIFY(!f.state.StreetBlink);
    QCOMPARE(printer_.copied.size(), 2);
    const QImage& printed = printer_.copied[1];
    QCOMPARE(printed, f.pristine.copy(0, 0, printed.width(), printed.height()));
}

void TestPrinting::noDefaultPrinter() {
    printer_.installed = false;
    Form f;
    prepare(f);
    f.ui.Button3->click();

    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].caption, QStringLiteral("КРУМЬ'96"));
    QCOMPARE(boxes_[0].text, QStringLiteral("Operation not supported on selected printer."));
    QCOMPARE(printer_.steps, QStringList{"choose"}); // no job begun
    QCOMPARE(f.state.MapScale, 1.0);                 // after the switch to 125 m
    QCOMPARE(f.ui.Memo1->lines(), QStringList{});
}

void TestPrinting::noPrintingSystem() {
    // The system's printer with no scheduler to ask (the test's CUPS_SERVER leads nowhere).
    platform::setPrinter(nullptr);
    Form f;
    prepare(f);
    f.ui.Button3->click();
    // The press has its answer on the screen at once; the printing system's comes later.
    QCOMPARE(f.ui.Memo1->lines(), QStringList{"Печатает..."});
    QTRY_COMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].text, QStringLiteral("Operation not supported on selected printer."));
    QCOMPARE(f.state.MapScale, 1.0);
    QCOMPARE(f.ui.Memo1->lines(), QStringList{});
    // The program goes on: the next press meets the same answer.
    f.ui.Button3->click();
    QTRY_COMPARE(boxes_.size(), 2);
}

// A job the printing system does not take: its box, and the memo without "Печатает...";
// what the user put in the memo while the job ran stays.
void TestPrinting::jobFails() {
    Form f;
    prepare(f);
    printer_.failure = platform::kPrinterNotResponding;
    f.ui.Button3->click();
    QTRY_COMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].caption, QStringLiteral("КРУМЬ'96"));
    QCOMPARE(boxes_[0].text, QStringLiteral("Printer is not responding."));
    QCOMPARE(f.ui.Memo1->lines(), QStringList{});

    printer_.onStep = [&](const QString& step) {
        if (step == "end") f.ui.Memo1->setFirstLine(QStringLiteral("Лесная"));
    };
    f.ui.Button3->click();
    QTRY_COMPARE(boxes_.size(), 2);
    QCOMPARE(f.ui.Memo1->lines(), QStringList{"Лесная"});
}

void TestPrinting::pressWhileSpooling() {
    Form f;
    prepare(f);
    TSDIAppForm& form = *f.form;
    auto& ui = f.ui;
    QStringList memoAtBox;
    platform::setErrorBoxHook([&](const QString& caption, const QString& text) {
        boxes_.append({caption, text});
        memoAtBox = ui.Memo1->lines();
    });
    // The user presses "Печать" again while the first page is being spooled.
    printer_.onStep = [&](const QString& step) {
        if (step.startsWith("image 100,200"))
            QTimer::singleShot(0, &form, [&] { ui.Button3->click(); });
    };
    ui.Button3->click();

    QTRY_COMPARE(printer_.steps.last(), QStringLiteral("answer"));
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].caption, QStringLiteral("КРУМЬ'96"));
    QCOMPARE(boxes_[0].text, QStringLiteral("Printing in progress."));
    QCOMPARE(memoAtBox, QStringList{}); // only the "Печатает..." line was cleared
    // The first job went on undisturbed: one job, the second press stopped at the printer
    // while the first waited for its answer.
    QCOMPARE(printer_.steps.count("begin"), 1);
    QCOMPARE(printer_.steps.count("choose"), 2);
    QCOMPARE(printer_.steps.indexOf("choose", 1), printer_.steps.indexOf("end") + 1);
}

std::unique_ptr<QObject> printingTest() {
    return std::make_unique<TestPrinting>();
}
#include "tst_printing.moc"
