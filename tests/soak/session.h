// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A session of user actions on the real main window in-process: start-up on the shipped city,
// actions of every kind, the invariants after each, the shutdown through the exit button.
//
// Modal windows (the splash, the notice, the magnifier, the reference texts, the about window)
// are closed as soon as they are up, and counted. The window's own timers are stopped: their
// ticks are actions of the session, so that a seed replays exactly.

#include "Ab_55.h"
#include "cp1251.h"
#include "errorbox.h"
#include "listbox.h"
#include "mainwindowprobe.h"
#include "memo.h"
#include "picturecontrol.h"
#include "printer.h"
#include "scrollbox.h"
#include "sd_55.h"
#include "startup.h"

#include <QDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

namespace soak {

// Takes every page and keeps nothing of it.
class NullPrinter : public krum::platform::Printer {
  public:
    int pages = 0;
    bool chooseDefaultPrinter() override {
        return printing_ ? fail("Printing in progress") : succeed();
    }
    bool setPortrait() override { return succeed(); }
    void setFontFace(const QString&) override {}
    bool beginJob() override {
        printing_ = true;
        return succeed();
    }
    bool isPrinting() const override { return printing_; }
    void drawText(const QPoint&, const QString&) override {}
    void copyImage(const QRect&, const QImage&, const QRect&) override {}
    void endJob(JobDone done) override {
        printing_ = false;
        ++pages;
        done({});
    }

  private:
    bool printing_ = false;
};

inline QString decoded(std::string_view bytes) {
    return QString::fromStdU16String(krum::decodeCp1251(bytes));
}

// Bit for bit equal outside r (r may reach past the pictures; empty: everywhere). Faster than
// QImage's own comparison, which goes pixel by pixel.
inline bool sameOutside(const QImage& a, const QImage& b, const QRect& r) {
    const QRect inside = r & a.rect();
    const int w = a.width();
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        if (inside.isEmpty() || y < inside.top() || y > inside.bottom()) {
            if (std::memcmp(pa, pb, sizeof(QRgb) * w) != 0) return false;
            continue;
        }
        if (std::memcmp(pa, pb, sizeof(QRgb) * inside.left()) != 0) return false;
        const int right = inside.right() + 1;
        if (std::memcmp(pa + right, pb + right, sizeof(QRgb) * (w - right)) != 0) return false;
    }
    return true;
}

// Hashes of whole records, sorted: the same set of records in any order gives the same list.
template <class Table> std::vector<std::uint64_t> recordSet(const Table& table, int count) {
    std::vector<std::uint64_t> set;
    for (int k = 1; k <= count; ++k) {
        const auto* p = reinterpret_cast<const unsigned char*>(&table[k]);
        std::uint64_t h = 1469598103934665603ull;
        for (std::size_t i = 0; i < sizeof table[k]; ++i)
            h = (h ^ p[i]) * 1099511628211ull;
        set.push_back(h);
    }
    std::sort(set.begin(), set.end());
    return set;
}

struct Scale {
    double factor;
    QSize size;
    const char* label;
};
inline constexpr Scale kScales[] = {{0.25, {489, 497}, "1 км"},
                                    {0.5, {978, 995}, "500 м"},
                                    {0.75, {1467, 1493}, "200 м"},
                                    {1.0, {1957, 1991}, "125 м"}};

// Letters a user may type: Windows-1251 ones, and some that have no byte there.
inline const QStringList& typedCharacters() {
    static const QStringList chars = [] {
        QStringList c;
        for (char16_t u = 0x410; u <= 0x44F; u += 3)
            c << QString(QChar(u));
        for (const char* s : {"Ё", "ё", "a", "Z", "1", " ", "-", ".", "'"})
            c << QString::fromUtf8(s);
        // Outside the code page.
        for (const char* s : {"ß", "Ω", "中", "😀", "Ӂ", "ő", "\xEF\xBF\xBD"})
            c << QString::fromUtf8(s);
        return c;
    }();
    return chars;
}

class Session {
  public:
    // What went wrong after the last action, empty when nothing did.
    QString fault;
    int modalsClosed = 0;
    QStringList errorBoxes;
    // How often a check found the outline or the marker drawn, and the pages printed.
    int outlinesSeen = 0;
    int markersSeen = 0;
    int pagesPrinted() const { return printer_.pages; }

    Session() {
        krum::platform::setPrinter(&printer_);
        krum::platform::setErrorBoxHook([this](const QString& caption, const QString& text) {
            errorBoxes << caption + ": " + text;
        });
        QObject::connect(&closer_, &QTimer::timeout, [this] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ++modalsClosed;
                if (dialog->objectName() == QStringLiteral("Finder") && useFinder(dialog)) return;
                dialog->accept();
            }
        });
        closer_.start(0);
    }
    ~Session() {
        krum::platform::setErrorBoxHook({});
        krum::platform::setPrinter(nullptr);
    }

    // Start-up on the shipped city; false with fault set when it fails.
    bool start() {
        krum::StartupEnvironment env;
        env.exeDir = std::string(KRUM_BUILD_DIR) + "/";
        env.reportFailure = [this](const QString& text) {
            fault = QStringLiteral("start-up: ") + text;
        };
        startup_ = std::make_unique<krum::Startup>(env);
        if (!startup_->prepare()) return false;
        form_ = startup_->mainWindow();
        ui_.emplace(*form_);
        db_ = startup_->database();
        // An earlier run's shutdown left the application quitting on the last window closed;
        // the exit action of a session closes and reopens the window outside the event loop.
        QObject::disconnect(qApp, &QGuiApplication::lastWindowClosed, qApp, nullptr);
        for (QTimer* t : {ui_->Timer1, ui_->Timer2, ui_->Timer3})
            t->stop();
        form_->showMaximized();
        QCoreApplication::processEvents();
        pristine_ =
            QImage(QStringLiteral(":/pictures/map.bmp")).convertToFormat(QImage::Format_RGB32);
        offices_ = recordSet(db_->Offices, db_->OfficeCount());
        firms_ = recordSet(db_->Firms, db_->FirmCount());
        streetsBefore_ = streetBytes();
        modalsBefore_ = modalsClosed; // the splash and the notice
        check(0);
        return fault.isEmpty();
    }

    // The exit button inside the event loop, then the shutdown; the exit code.
    int shutdown() {
        QTimer::singleShot(0, form_, [this] { ui_->Button4->click(); });
        const int code = startup_->exec();
        // The last window closed also posted a quit, which would end the next event loop at
        // once (a later session's splash) if it were still waiting.
        QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
        ui_.reset();
        form_ = nullptr;
        startup_.reset();
        return code;
    }

    TSDIAppForm& form() { return *form_; }
    const krumtest::MainControls& ui() const { return *ui_; }
    const krum::SharedState& state() { return startup_->state(); }
    const krum::MapDatabase& db() const { return *db_; }
    const QImage& pristine() const { return pristine_; }
    bool streetsUnchanged() const { return streetBytes() == streetsBefore_; }

    // --- Actions --------------------------------------------------------------------------
    // A press at a display point of Image1.
    void press(Qt::MouseButton button, QPoint at) {
        const int before = modalsClosed;
        QTest::mouseClick(ui_->Image1, button, Qt::NoModifier, at);
        expectedModals_ = button == Qt::RightButton ? 1 : 0;
        modalsBefore_ = before;
    }
    void click(QPushButton* b) {
        const int before = modalsClosed;
        const bool opens = b == ui_->Button1 || b == ui_->Button2 || b == ui_->Button5;
        b->click();
        expectedModals_ = opens ? 1 : 0;
        modalsBefore_ = before;
        if (b == ui_->Button4) form_->showMaximized(); // the window comes back for more
    }
    // A click on item i, brought into view first, as a user scrolls the list to it.
    void chooseItem(krum::platform::ListBox* list, int i) {
        QListWidgetItem* item = list->item(i);
        if (!item) return;
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(item).center());
    }
    void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(w, k, mods);
    }
    // One key that types text (also a character outside the code page, or a pair of halves).
    void typeText(QWidget* w, const QString& text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
    // A drag of the map with the left button, from a display point of Image1 by `by` pixels
    // in `steps` moves: the press, then the view following the pointer.
    void drag(QPoint from, QPoint by, int steps) {
        const int before = modalsClosed;
        auto* image = ui_->Image1;
        const QPoint global = image->mapToGlobal(from);
        const auto send = [image](QEvent::Type type, QPoint g, Qt::MouseButtons buttons) {
            QMouseEvent e(type, image->mapFromGlobal(g), g, Qt::LeftButton, buttons,
                          Qt::NoModifier);
            QApplication::sendEvent(image, &e);
        };
        send(QEvent::MouseButtonPress, global, Qt::LeftButton);
        for (int i = 1; i <= steps; ++i)
            send(QEvent::MouseMove, global + by * i / steps, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, global + by, Qt::NoButton);
        expectedModals_ = 0;
        modalsBefore_ = before;
    }
    // A key on the map, which a click or Tab gives the focus; the menu key opens the magnifier.
    void mapKey(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        const int before = modalsClosed;
        ui_->ScrollBox1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(ui_->ScrollBox1, k, mods);
        expectedModals_ =
            k == Qt::Key_Menu || (k == Qt::Key_F10 && mods == Qt::ShiftModifier) ? 1 : 0;
        modalsBefore_ = before;
    }
    // The wheel turned over a point of the viewport, `notches` up (negative: down).
    void wheel(QPoint at, int notches, Qt::KeyboardModifiers mods) {
        QWidget* viewport = ui_->ScrollBox1->viewport();
        QWheelEvent e(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &e);
    }
    // Ctrl+F, the text typed into the finder and its entry `row` chosen (none past the last).
    void find(const QString& text, int row) {
        const int before = modalsClosed;
        findText_ = text;
        findRow_ = row;
        // The window's own Ctrl+F, whether or not the offscreen platform made the window active
        // again after the last modal window (a window shortcut waits for that).
        for (QShortcut* shortcut : form_->findChildren<QShortcut*>())
            if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_F)) emit shortcut->activated();
        findText_.clear();
        expectedModals_ = 1;
        modalsBefore_ = before;
    }
    void tick(int timer) {
        if (timer == 1)
            krumtest::tick(ui_->Timer1);
        else if (timer == 2)
            krumtest::tick(ui_->Timer2);
        else
            krumtest::tick(ui_->Timer3);
    }
    void scrollTo(Qt::Orientation o, int fraction1000) {
        QScrollBar* bar = o == Qt::Horizontal ? ui_->ScrollBox1->horizontalScrollBar()
                                              : ui_->ScrollBox1->verticalScrollBar();
        bar->setValue(bar->minimum() + (bar->maximum() - bar->minimum()) * fraction1000 / 1000);
    }
    void resizeWindow(QSize size) {
        if (size.isEmpty()) {
            form_->showMaximized();
        } else {
            form_->showNormal();
            form_->resize(size);
        }
        QCoreApplication::processEvents();
    }

    // The part of Image1 in view, in display coordinates.
    QRect visibleMap() const {
        const QRect view(QPoint(ui_->ScrollBox1->horzPosition(), ui_->ScrollBox1->vertPosition()),
                         ui_->ScrollBox1->visibleSize());
        return view & QRect(QPoint(0, 0), ui_->Image1->size());
    }

    // --- Invariants -----------------------------------------------------------------------
    // After every action; sets fault and returns false at the first broken one.
    bool check(int actionsDone) {
        QCoreApplication::processEvents();
        const auto broken = [this](const QString& what) {
            fault = what;
            return false;
        };
        TSDIAppForm& f = *form_;
        const krumtest::MainControls& ui = *ui_;
        const krum::SharedState& s = startup_->state();
        int shown = 0;
        for (QWidget* w : {static_cast<QWidget*>(ui.GroupBox2), static_cast<QWidget*>(ui.ListBox1),
                           static_cast<QWidget*>(ui.ListBox2), static_cast<QWidget*>(ui.ListBox3)})
            shown += w->isVisibleTo(&f);
        if (shown > 1)
            return broken(QStringLiteral("%1 of GroupBox2, ListBox1-3 visible").arg(shown));
        const Scale* scale = std::find_if(std::begin(kScales), std::end(kScales),
                                          [&](const Scale& sc) { return sc.factor == s.MapScale; });
        if (scale == std::end(kScales))
            return broken(QStringLiteral("MapScale %1").arg(s.MapScale));
        if (actionsDone > 0 || s.MapScale != 1.0) {
            if (ui.Image1->size() != scale->size)
                return broken(QStringLiteral("Image1 %1 x %2 at MapScale %3")
                                  .arg(ui.Image1->width())
                                  .arg(ui.Image1->height())
                                  .arg(s.MapScale));
            if (ui.Label4->text() != QString::fromUtf8(scale->label))
                return broken(QStringLiteral("Label4 \"%1\" at MapScale %2")
                                  .arg(ui.Label4->text())
                                  .arg(s.MapScale));
        }
        // Highlights are drawn at 125 m only, and every scale change stops them.
        if (s.MapScale != 1.0 && (s.StreetBlink || s.StreetShown || s.MarkBlink || s.MarkShown))
            return broken(QStringLiteral("a highlight blinks at MapScale %1").arg(s.MapScale));
        if (QApplication::activeModalWidget())
            return broken(QStringLiteral("a modal window is still up: ") +
                          QApplication::activeModalWidget()->objectName());
        if (modalsClosed - modalsBefore_ != expectedModals_)
            return broken(QStringLiteral("%1 modal windows shown, expected %2")
                              .arg(modalsClosed - modalsBefore_)
                              .arg(expectedModals_));
        expectedModals_ = 0;
        modalsBefore_ = modalsClosed;
        if (!errorBoxes.isEmpty())
            return broken(QStringLiteral("error box: ") + errorBoxes.join("; "));
        if (int(s.StreetMode) + int(s.FirmMode) + int(s.OfficeMode) > 1)
            return broken(QStringLiteral("more than one directory mode"));
        if (s.SelStreet < 0 || s.SelStreet > db_->StreetCount())
            return broken(QStringLiteral("SelStreet %1").arg(s.SelStreet));
        if (s.SelOrg < 0 || s.SelOrg > krum::kFirmCapacity)
            return broken(QStringLiteral("SelOrg %1").arg(s.SelOrg));
        if (!checkMap()) return false;
        if (!checkList()) return false;
        if (recordSet(db_->Offices, db_->OfficeCount()) != offices_)
            return broken(QStringLiteral("the set of administrative records changed"));
        if (recordSet(db_->Firms, db_->FirmCount()) != firms_)
            return broken(QStringLiteral("the set of commercial records changed"));
        return true;
    }

  private:
    // Types the planned text into the finder and chooses the planned entry, or closes it.
    bool useFinder(QDialog* finder) {
        if (findText_.isEmpty()) return false;
        auto* edit = finder->findChild<QLineEdit*>(QStringLiteral("FinderEdit"));
        auto* list = finder->findChild<QListWidget*>(QStringLiteral("FinderList"));
        if (!edit || !list) return false;
        edit->setText(findText_);
        findText_.clear();
        if (findRow_ >= list->count()) {
            finder->reject();
            return true;
        }
        list->setCurrentRow(findRow_);
        QTest::keyClick(list, Qt::Key_Return);
        return true;
    }

    bool checkMap() {
        const krum::SharedState& s = startup_->state();
        const QImage& map = MainWindowProbe::mapPicture(*form_);
        if (s.StreetShown && s.MarkShown) {
            fault = QStringLiteral("outline and marker shown at once");
            return false;
        }
        if (!s.StreetShown && !s.MarkShown) {
            if (sameOutside(map, pristine_, QRect())) return true;
            fault = QStringLiteral(
                "no highlight is drawn, but the map differs from the pristine picture");
            return false;
        }
        outlinesSeen += s.StreetShown;
        markersSeen += s.MarkShown;
        // A highlight changes only the pixels around it.
        QRect around;
        if (s.StreetShown && s.SelStreet != 0) {
            const krum::TStreetRec& st = db_->Streets[s.SelStreet];
            const int n = krum::polylineLength(st);
            for (int k = 0; k < n; ++k)
                around |= QRect(st.Points[k].X, st.Points[k].Y, 1, 1);
            around.adjust(-3, -3, 3, 3);
        } else if (s.MarkShown && s.SelOrg != 0) {
            const std::int32_t x = s.FirmMode ? db_->Firms[s.SelOrg].X : db_->Offices[s.SelOrg].X;
            const std::int32_t y = s.FirmMode ? db_->Firms[s.SelOrg].Y : db_->Offices[s.SelOrg].Y;
            around = QRect(std::int16_t(x) - 10, std::int16_t(y) - 10, 20, 20);
        }
        if (sameOutside(map, pristine_, around)) return true;
        fault = QStringLiteral("the map differs from the pristine picture outside the highlight");
        return false;
    }

    // The result list shows the records at their table positions.
    bool checkList() {
        TSDIAppForm& f = *form_;
        const krumtest::MainControls& ui = *ui_;
        const krum::SharedState& s = startup_->state();
        if (!ui.ListBox1->isVisibleTo(&f) || ui.ListBox1->count() == 0) return true;
        const auto itemIs = [&](int i, const QString& name) {
            if (ui.ListBox1->itemText(i) == name) return true;
            fault = QStringLiteral("ListBox1 item %1 is \"%2\", expected \"%3\"")
                        .arg(i)
                        .arg(ui.ListBox1->itemText(i), name);
            return false;
        };
        if (s.StreetMode) {
            if (ui.ListBox1->count() != db_->StreetCount()) {
                fault = QStringLiteral("the street list holds %1 items").arg(ui.ListBox1->count());
                return false;
            }
            for (int i = 0; i < ui.ListBox1->count(); ++i)
                if (!itemIs(i, decoded(db_->Streets[i + 1].Name.view()))) return false;
        } else if (s.FirmMode || s.OfficeMode) {
            const int count = s.FirmMode ? db_->FirmCount() : db_->OfficeCount();
            if (ui.ListBox1->count() > count + 1) {
                fault = QStringLiteral("the result list holds %1 items").arg(ui.ListBox1->count());
                return false;
            }
            for (int i = 1; i < ui.ListBox1->count(); ++i)
                if (!itemIs(i, s.FirmMode ? decoded(db_->Firms[i].Name.view())
                                          : decoded(db_->Offices[i].Name.view())))
                    return false;
        }
        return true;
    }

    QByteArray streetBytes() const {
        QByteArray bytes;
        for (int k = 1; k <= db_->StreetCount(); ++k)
            bytes.append(reinterpret_cast<const char*>(&db_->Streets[k]), sizeof(krum::TStreetRec));
        bytes.append(reinterpret_cast<const char*>(&db_->StreetGrid), sizeof db_->StreetGrid);
        return bytes;
    }

    NullPrinter printer_;
    QTimer closer_;
    std::unique_ptr<krum::Startup> startup_;
    TSDIAppForm* form_ = nullptr;
    std::optional<krumtest::MainControls> ui_;
    krum::MapDatabase* db_ = nullptr;
    QImage pristine_;
    std::vector<std::uint64_t> offices_, firms_;
    QByteArray streetsBefore_;
    int expectedModals_ = 0;
    int modalsBefore_ = 0;
    QString findText_; // what the next finder is given, while Ctrl+F runs
    int findRow_ = 0;
};

} // namespace soak
