// SPDX-License-Identifier: GPL-3.0-or-later
// The map window's work while the user waits: decoding the map picture and scaling it, the
// street hit test, the scale and arrow handlers, repainting the viewport, the directories, the
// blink steps, the magnifier's copy and the printed page. Handlers run through their controls,
// as a press runs them (the street hit test and stopping the highlights, which only other
// handlers call, through the window's test probe); the window is shown on the offscreen platform
// (or whatever QT_QPA_PLATFORM names), its viewport 1280 x 1000.

#include "benchcity.h"

#include "Ab_55.h"
#include "backgroundpicture.h"
#include "canvas.h"
#include "cp1251.h"
#include "errorbox.h"
#include "listbox.h"
#include "mainwindowprobe.h"
#include "picturecontrol.h"
#include "picturefiles.h"
#include "printer.h"
#include "printlayout.h"
#include "scrollbox.h"
#include "sd_55.h"
#include "view.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWindow>

#include <chrono>
#include <cmath>
#include <map>
#include <memory>
#include <optional>

namespace {

constexpr int kViewportWidth = 1280;
constexpr int kViewportHeight = 1000;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

QString decoded(std::string_view cp1251) {
    return QString::fromStdU16String(krum::decodeCp1251(cp1251));
}

// Puts the text in the box without running its change event, which the benchmark then runs.
void setTextQuietly(QLineEdit* edit, const QString& text) {
    const QSignalBlocker quiet(edit);
    edit->setText(text);
}

// How a window is made: as the benchmarks always made it, or as start-up makes the real
// program's (the map decoded and its copies made on the worker, painted once off the screen,
// the first view at 1 km), for the handlers' first calls to find what they would find there.
enum class Setup { Plain, AsStartUp };

// A main window over one database, sized so that its map viewport is 1280 x 1000.
struct Window {
    std::unique_ptr<krum::MapDatabase> db;
    krum::SharedState state;
    std::unique_ptr<TSDIAppForm> form;
    std::optional<krumtest::MainControls> ui;

    explicit Window(std::unique_ptr<krum::MapDatabase> database, Setup setup = Setup::Plain)
        : db(std::move(database)) {
        state.ExeDir = bench::cityDir();
        if (setup == Setup::AsStartUp) {
            // As start-up: the 1 km copy only, the larger scales painted from the map.
            const QList<QSize> copies{
                QSize(krum::scaledExtent(krum::kScaleFactors[0], krum::kMapWidth),
                      krum::scaledExtent(krum::kScaleFactors[0], krum::kMapHeight))};
            krum::pictures::startBackgroundPicture(krum::pictures::kMap,
                                                   {krum::kMapWidth, krum::kMapHeight}, copies);
        }
        form = std::make_unique<TSDIAppForm>(*db, state);
        ui.emplace(*form);
        if (setup == Setup::AsStartUp) {
            form->adoptMapPicture();
            form->grab();
            form->showWholeCity();
        }
        form->resize(kViewportWidth + krum::kSidePanelWidth,
                     kViewportHeight + krum::kTopBarHeight + 2 * krum::kStatusLineHeight);
        form->show();
        // On a display the first paint waits for the window manager to map the window.
        QElapsedTimer waited;
        waited.start();
        while (!form->windowHandle()->isExposed() && waited.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 50);
        QApplication::processEvents();
    }

    krum::platform::ScrollBox& view() { return *ui->ScrollBox1; }
    void centreOn(int x, int y) {
        view().setHorzPosition(x - view().outerWidth() / 2);
        view().setVertPosition(y - view().outerHeight() / 2);
    }
    // The four scale buttons, 1 km first.
    void applyScale(int index) {
        QPushButton* const buttons[] = {ui->But_1000, ui->But_500, ui->But1_1, ui->But1_15};
        buttons[index]->click();
    }
    // The viewport's paint events (the map control's among them) into a picture of the
    // backing store's kind, without handing it to a display.
    void repaintViewport() {
        QWidget* viewport = view().viewport();
        if (frame.size() != viewport->size())
            frame = QImage(viewport->size(), QImage::Format_RGB32);
        viewport->render(&frame, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    QImage frame;
};

// Made after the application and gone before it.
std::unique_ptr<Window> shippedWindow;
std::unique_ptr<Window> fullWindow;

Window& shipped() {
    if (!shippedWindow) shippedWindow = std::make_unique<Window>(bench::loadShippedCity());
    return *shippedWindow;
}

Window& full() {
    if (!fullWindow) fullWindow = std::make_unique<Window>(bench::fullCity(*shipped().db));
    return *fullWindow;
}

const char* const kScaleNames[] = {"1km", "500m", "200m", "125m"};

// --- The map picture -------------------------------------------------------------------------

// As the window loads it: the built-in 8-bit picture, made RGB32 for drawing and reading.
void BM_DecodeMapPicture(benchmark::State& state) {
    for (auto _ : state) {
        QImage map =
            QImage(QString::fromLatin1(krum::pictures::kMap)).convertToFormat(QImage::Format_RGB32);
        benchmark::DoNotOptimize(map.constBits());
    }
}
BENCHMARK(BM_DecodeMapPicture)->Unit(benchmark::kMillisecond);

// The smooth copy the picture control makes once for each size it shows the map at.
void BM_BuildScaledCopy(benchmark::State& state) {
    const QImage& map = MainWindowProbe::mapPicture(*shipped().form);
    const double factor = krum::kScaleFactors[state.range(0)];
    const QSize size(krum::scaledExtent(factor, krum::kMapWidth),
                     krum::scaledExtent(factor, krum::kMapHeight));
    for (auto _ : state) {
        QImage copy = map.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        benchmark::DoNotOptimize(copy.constBits());
    }
    state.SetLabel(kScaleNames[state.range(0)]);
}
BENCHMARK(BM_BuildScaledCopy)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// --- Pointing --------------------------------------------------------------------------------

struct HitTestPoints {
    int cell = 0;
    int cellStreets = 0;
    QPoint hit, miss;
    int hitIndex = 0; // position in the cell's list of the street found at hit
};

// In the cell with the most streets: the point whose street comes latest in the cell's list
// (so the test draws the most streets before it finds one), and a point off every street.
HitTestPoints findHitTestPoints(Window& w) {
    {
        HitTestPoints p;
        for (int c = 1; c <= krum::kGridCells; ++c)
            if (w.db->StreetGrid[c].Count > p.cellStreets) {
                p.cell = c;
                p.cellStreets = w.db->StreetGrid[c].Count;
            }
        const krum::TGridCell& cell = w.db->StreetGrid[p.cell];
        for (int i = 1; i <= cell.Count; ++i) {
            const krum::TStreetRec& s = w.db->Streets[cell.Items[i - 1]];
            for (int k = 1; k <= krum::polylineLength(s); ++k) {
                const krum::TMapPoint q = s.Points[k - 1];
                if (krum::GridCellOf(q.X, q.Y) != p.cell) continue;
                MainWindowProbe::Stroi(*w.form, q.X, q.Y);
                for (int j = cell.Count; j > p.hitIndex; --j)
                    if (cell.Items[j - 1] == w.state.SelStreet) {
                        p.hitIndex = j;
                        p.hit = QPoint(q.X, q.Y);
                    }
            }
        }
        const int left = (p.cell - 1) / 6 * 327, top = (p.cell - 1) % 6 * 332;
        for (int y = top; y < top + 332 && p.miss.isNull(); y += 5)
            for (int x = left; x < left + 327 && p.miss.isNull(); x += 5) {
                MainWindowProbe::Stroi(*w.form, std::int16_t(x), std::int16_t(y));
                if (w.state.SelStreet == 0) p.miss = QPoint(x, y);
            }
        MainWindowProbe::ListBox1Clear(*w.form);
        return p;
    }
}

const HitTestPoints& hitTestPoints() {
    static const HitTestPoints points = findHitTestPoints(shipped());
    return points;
}

void stroiAt(benchmark::State& state, Window& w, const HitTestPoints& p, QPoint at) {
    w.applyScale(3);
    for (auto _ : state)
        MainWindowProbe::Stroi(*w.form, std::int16_t(at.x()), std::int16_t(at.y()));
    MainWindowProbe::ListBox1Clear(*w.form);
    state.counters["cell"] = p.cell;
    state.counters["streets"] = p.cellStreets;
}

void BM_Stroi_Hit(benchmark::State& state) {
    const HitTestPoints& p = hitTestPoints();
    stroiAt(state, shipped(), p, p.hit);
    state.counters["found_at"] = p.hitIndex;
}
BENCHMARK(BM_Stroi_Hit)->Unit(benchmark::kMicrosecond);

void BM_Stroi_Miss(benchmark::State& state) {
    const HitTestPoints& p = hitTestPoints();
    stroiAt(state, shipped(), p, p.miss);
}
BENCHMARK(BM_Stroi_Miss)->Unit(benchmark::kMicrosecond);

// The same miss in the fullest cell of the city grown to 500 streets (a cell lists at most 70).
void BM_Stroi_Miss_Full(benchmark::State& state) {
    static const HitTestPoints p = findHitTestPoints(full());
    stroiAt(state, full(), p, p.miss);
}
BENCHMARK(BM_Stroi_Miss_Full)->Unit(benchmark::kMicrosecond);

// A left press on the street found above, made at 1 km: the switch to 125 m centred on the
// point, the directory controls closed, the colour read and the hit test.
void BM_Image1MouseDown_Left(benchmark::State& state) {
    Window& w = shipped();
    const HitTestPoints& p = hitTestPoints();
    for (auto _ : state) {
        state.PauseTiming();
        w.applyScale(0);
        state.ResumeTiming();
        krumtest::pressMap(w.ui->Image1, p.hit.x() / 4, p.hit.y() / 4);
    }
    MainWindowProbe::ListBox1Clear(*w.form);
    QApplication::processEvents();
}
BENCHMARK(BM_Image1MouseDown_Left)->Unit(benchmark::kMicrosecond);

// --- Zoom, scrolling, repainting -------------------------------------------------------------

// The handler of the scale range(0), coming from the next larger scale (1 km from 125 m).
void BM_ScaleChange(benchmark::State& state) {
    Window& w = shipped();
    const int to = int(state.range(0));
    const int from = (to + 3) % 4;
    w.applyScale(3);
    w.centreOn(krum::kMapWidth / 2, krum::kMapHeight / 2);
    for (auto _ : state) {
        state.PauseTiming();
        w.applyScale(from);
        state.ResumeTiming();
        w.applyScale(to);
    }
    QApplication::processEvents();
    state.SetLabel(kScaleNames[to]);
}
BENCHMARK(BM_ScaleChange)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

// The four arrows in turn, at 125 m in the middle of the map.
void BM_ArrowButtons(benchmark::State& state) {
    Window& w = shipped();
    w.applyScale(3);
    w.centreOn(krum::kMapWidth / 2, krum::kMapHeight / 2);
    const krumtest::MainControls& ui = *w.ui;
    for (auto _ : state) {
        ui.BitBtnRi->click();
        ui.BitBtnDown->click();
        ui.BitBtnL->click();
        ui.BitBtnUp->click();
    }
    QApplication::processEvents();
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_ArrowButtons)->Unit(benchmark::kMicrosecond);

// The whole viewport painted at a scale whose scaled copy exists already.
void BM_RepaintViewport(benchmark::State& state) {
    Window& w = shipped();
    w.applyScale(int(state.range(0)));
    w.centreOn(w.ui->Image1->width() / 2, w.ui->Image1->height() / 2);
    w.repaintViewport();
    for (auto _ : state)
        w.repaintViewport();
    state.SetLabel(kScaleNames[state.range(0)]);
    state.counters["visible_w"] = w.view().visibleSize().width();
    state.counters["visible_h"] = w.view().visibleSize().height();
}
BENCHMARK(BM_RepaintViewport)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// The first repaint at a scale: the picture control makes its scaled copy first.
void BM_FirstRepaintAtScale(benchmark::State& state) {
    Window& w = shipped();
    w.applyScale(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        w.ui->Image1->setPicture(&MainWindowProbe::mapPicture(*w.form)); // drops the kept copies
        state.ResumeTiming();
        w.repaintViewport();
    }
    state.SetLabel(kScaleNames[state.range(0)]);
}
BENCHMARK(BM_FirstRepaintAtScale)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Both scroll bars of the map view at 125 m, each painted whole as on a scroll: the view's own
// (as shipped), and for comparison plain Qt bars of the same size and range in the
// application's style.
void BM_RepaintScrollBars(benchmark::State& state) {
    Window& w = shipped();
    w.applyScale(3);
    w.centreOn(1000, 1000);
    QScrollBar* own[] = {w.view().horizontalScrollBar(), w.view().verticalScrollBar()};
    QScrollBar plain[] = {QScrollBar(Qt::Horizontal), QScrollBar(Qt::Vertical)};
    QScrollBar* bars[2];
    for (int k = 0; k < 2; ++k) {
        plain[k].resize(own[k]->size());
        plain[k].setRange(own[k]->minimum(), own[k]->maximum());
        plain[k].setPageStep(own[k]->pageStep());
        plain[k].setValue(own[k]->value());
        bars[k] = state.range(0) == 0 ? own[k] : &plain[k];
    }
    QImage frames[2];
    for (int k = 0; k < 2; ++k)
        frames[k] = QImage(bars[k]->size(), QImage::Format_RGB32);
    for (auto _ : state)
        for (int k = 0; k < 2; ++k)
            bars[k]->render(&frames[k]);
    state.SetLabel(state.range(0) == 0 ? "own" : "Qt's, application style");
}
BENCHMARK(BM_RepaintScrollBars)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// --- Directories, over tables filled to their capacities -------------------------------------

// The street list, 500 streets listed, painted whole.
void BM_RepaintStreetList(benchmark::State& state) {
    Window& w = full();
    w.ui->ButStreet->click();
    QWidget* list = w.form->findChild<QWidget*>(QStringLiteral("ListBox1"));
    QApplication::processEvents();
    QImage frame(list->size(), QImage::Format_RGB32);
    for (auto _ : state)
        list->render(&frame);
}
BENCHMARK(BM_RepaintStreetList)->Unit(benchmark::kMicrosecond);

// The street list filled with every street.
void BM_ButStreetClick(benchmark::State& state) {
    Window& w = full();
    for (auto _ : state)
        w.ui->ButStreet->click();
    state.counters["streets"] = w.db->StreetCount();
}
BENCHMARK(BM_ButStreetClick)->Unit(benchmark::kMicrosecond);

// Edit1Change with the first range(0) letters of the last street's name in the box.
void BM_Edit1Change(benchmark::State& state) {
    Window& w = full();
    w.ui->ButStreet->click();
    const krum::MapDatabase& db = *w.db;
    const QString prefix =
        decoded(db.Streets[db.StreetCount()].Name.view()).left(int(state.range(0)));
    setTextQuietly(w.ui->Edit1, prefix);
    for (auto _ : state)
        krumtest::textChange(w.ui->Edit1);
    MainWindowProbe::ListBox1Clear(*w.form);
    state.counters["streets"] = db.StreetCount();
    state.counters["selected"] = w.ui->ListBox1->itemIndex();
}
BENCHMARK(BM_Edit1Change)->Arg(1)->Arg(5)->Unit(benchmark::kMicrosecond);

// A handler that centres the view on what it shows, run with the view 200 pixels left of and
// 100 above where the handler takes it, as after the user has looked around. The handler then
// moves the map control, and Qt scrolls the part of the window that stays in sight inside the
// backing store; the benchmarks above find the view in place from their second call on.
template <class Handler> void fromAnotherView(benchmark::State& state, Window& w, Handler run) {
    run();
    const int h = w.view().horzPosition(), v = w.view().vertPosition();
    for (auto _ : state) {
        state.PauseTiming();
        w.view().setHorzPosition(h - 200);
        w.view().setVertPosition(v - 100);
        QApplication::processEvents();
        state.ResumeTiming();
        run();
    }
    QApplication::processEvents();
}

void BM_Edit1Change_ViewMoves(benchmark::State& state) {
    Window& w = full();
    w.ui->ButStreet->click();
    const krum::MapDatabase& db = *w.db;
    setTextQuietly(w.ui->Edit1, decoded(db.Streets[db.StreetCount()].Name.view()).left(5));
    fromAnotherView(state, w, [&] { krumtest::textChange(w.ui->Edit1); });
    MainWindowProbe::ListBox1Clear(*w.form);
}
BENCHMARK(BM_Edit1Change_ViewMoves)->Unit(benchmark::kMicrosecond);

// Edit2Change with the first five letters of the last firm's name.
void BM_Edit2Change(benchmark::State& state) {
    Window& w = full();
    w.ui->ButKom->click();
    const krum::MapDatabase& db = *w.db;
    const QString prefix = decoded(db.Firms[db.FirmCount()].Name.view()).left(5);
    setTextQuietly(w.ui->Edit2, prefix);
    for (auto _ : state)
        krumtest::textChange(w.ui->Edit2);
    MainWindowProbe::ListBox1Clear(*w.form);
    state.counters["firms"] = db.FirmCount();
    state.counters["selected"] = w.ui->ListBox1->itemIndex();
}
BENCHMARK(BM_Edit2Change)->Unit(benchmark::kMicrosecond);

void BM_Edit2Change_ViewMoves(benchmark::State& state) {
    Window& w = full();
    w.ui->ButKom->click();
    const krum::MapDatabase& db = *w.db;
    setTextQuietly(w.ui->Edit2, decoded(db.Firms[db.FirmCount()].Name.view()).left(5));
    fromAnotherView(state, w, [&] { krumtest::textChange(w.ui->Edit2); });
    MainWindowProbe::ListBox1Clear(*w.form);
    w.state.FirmMode = false;
}
BENCHMARK(BM_Edit2Change_ViewMoves)->Unit(benchmark::kMicrosecond);

template <class Rec, int N> int commonestCategory(const krum::Table<Rec, N>& table) {
    std::map<long long, int> members;
    for (int k = 1; k <= table.count(); ++k)
        ++members[table[k].Category];
    int best = 0, most = -1;
    for (auto [category, n] : members)
        if (n > most && category >= 0) best = int(category), most = n;
    return best;
}

// ListBox3Click on the commercial category with the most members, 100 firms.
void BM_CategoryChoice_Firms(benchmark::State& state) {
    Window& w = full();
    w.ui->ButKom->click();
    w.ui->ListBox3->setItemIndex(commonestCategory(w.db->Firms));
    for (auto _ : state)
        krumtest::userChoice(w.ui->ListBox3);
    state.counters["records"] = w.db->FirmCount();
    state.counters["hits"] = w.ui->ListBox1->count() - 1; // under the header
}
BENCHMARK(BM_CategoryChoice_Firms)->Unit(benchmark::kMicrosecond);

// ListBox2Click on the administrative category with the most members, 100 offices.
void BM_CategoryChoice_Offices(benchmark::State& state) {
    Window& w = full();
    w.ui->ButAdm->click();
    w.ui->ListBox2->setItemIndex(commonestCategory(w.db->Offices));
    for (auto _ : state)
        krumtest::userChoice(w.ui->ListBox2);
    state.counters["records"] = w.db->OfficeCount();
    state.counters["hits"] = w.ui->ListBox1->count() - 1;
}
BENCHMARK(BM_CategoryChoice_Offices)->Unit(benchmark::kMicrosecond);

// --- Blinking, magnifier ---------------------------------------------------------------------

// The street whose outline covers the most ground.
int longestStreet(const krum::MapDatabase& db) {
    int best = 0;
    double longest = -1;
    for (int s = 1; s <= db.StreetCount(); ++s) {
        const krum::TStreetRec& street = db.Streets[s];
        double length = 0;
        for (int k = 2; k <= krum::polylineLength(street); ++k)
            length += std::hypot(street.Points[k - 1].X - street.Points[k - 2].X,
                                 street.Points[k - 1].Y - street.Points[k - 2].Y);
        if (length > longest) best = s, longest = length;
    }
    return best;
}

// One blink step of the longest street; the steps alternate drawing and removing the outline,
// which cost the same.
void BM_Timer1Timer(benchmark::State& state) {
    Window& w = shipped();
    w.applyScale(3);
    w.state.SelStreet = std::int16_t(longestStreet(*w.db));
    w.state.StreetBlink = true;
    for (auto _ : state)
        krumtest::tick(w.ui->Timer1);
    MainWindowProbe::ListBox1Clear(*w.form);
    state.counters["points"] = krum::polylineLength(w.db->Streets[w.state.SelStreet]);
}
BENCHMARK(BM_Timer1Timer)->Unit(benchmark::kMicrosecond);

// One marker step: range(0) 1 shows the marker (the patch saved first), 0 restores the patch.
void BM_Timer2Timer(benchmark::State& state) {
    Window& w = shipped();
    w.applyScale(3);
    w.state.FirmMode = true;
    w.state.SelOrg = 1;
    w.state.MarkBlink = true;
    const bool toShown = state.range(0) == 1;
    for (auto _ : state) {
        state.PauseTiming();
        if (w.state.MarkShown == toShown) krumtest::tick(w.ui->Timer2);
        state.ResumeTiming();
        krumtest::tick(w.ui->Timer2);
    }
    MainWindowProbe::ListBox1Clear(*w.form);
    w.state.FirmMode = false;
    state.SetLabel(toShown ? "show" : "restore");
}
BENCHMARK(BM_Timer2Timer)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

void BM_Timer3Timer(benchmark::State& state) {
    Window& w = shipped();
    for (auto _ : state)
        krumtest::tick(w.ui->Timer3);
}
BENCHMARK(BM_Timer3Timer)->Unit(benchmark::kMicrosecond);
// The magnifier's copy for a right press in the middle of the view, as the press makes it.
void magnifyViewCentre(Window& w, TAboutBox& magnifier) {
    const krum::MapCorner corner =
        krum::magnifierSource(krum::kMapWidth / 2, krum::kMapHeight / 2, w.ui->Image1->width(),
                              w.ui->Image1->height(), w.state.MapScale);
    krum::platform::Canvas magnified(&magnifier.picture());
    magnified.copyRect(QRect(0, 0, krum::kMagnifierTarget, krum::kMagnifierTarget),
                       MainWindowProbe::mapPicture(*w.form),
                       QRect(corner.X, corner.Y, krum::kMagnifiedSide, krum::kMagnifiedSide));
    magnifier.ImageAb->update();
}

// The magnifier's copy for a right press in the middle of the 125 m view (the modal window
// itself is left out): 250 x 250 map pixels stretched onto its 346 x 346 picture.
void BM_MagnifierCopy(benchmark::State& state) {
    Window& w = shipped();
    w.applyScale(3);
    TAboutBox* const magnifier = krumtest::childNamed<TAboutBox>(*w.form, "AboutBox");
    for (auto _ : state)
        magnifyViewCentre(w, *magnifier);
}
BENCHMARK(BM_MagnifierCopy)->Unit(benchmark::kMicrosecond);

// --- Printing --------------------------------------------------------------------------------

// A portrait A4 page at 600 dpi in memory, drawn with the same steps as the system printer's.
// The blank page is made once: clearing the raster is the printing system's work.
class PageImagePrinter : public krum::platform::Printer {
  public:
    explicit PageImagePrinter(int dpi)
        : page_(std::lround(210 / 25.4 * dpi), std::lround(297 / 25.4 * dpi),
                QImage::Format_RGB32) {
        page_.setDotsPerMeterX(std::lround(dpi / 0.0254));
        page_.setDotsPerMeterY(std::lround(dpi / 0.0254));
        page_.fill(Qt::white);
    }

    bool chooseDefaultPrinter() override { return succeed(); }
    bool setPortrait() override { return succeed(); }
    void setFontFace(const QString& face) override { face_ = face; }
    bool beginJob() override {
        painter_ = std::make_unique<QPainter>(&page_);
        QFont font = painter_->font();
        font.setFamily(face_);
        painter_->setFont(font);
        return succeed();
    }
    bool isPrinting() const override { return bool(painter_); }
    void drawText(const QPoint& topLeft, const QString& text) override {
        krum::platform::drawTextTopLeft(*painter_, topLeft, text);
    }
    void copyImage(const QRect& pageRect, const QImage& image, const QRect& imageRect) override {
        krum::platform::drawImageUnsmoothed(*painter_, pageRect, image, imageRect);
    }
    void endJob(JobDone done) override {
        painter_.reset();
        if (done) done({});
    }

  private:
    QImage page_;
    QString face_;
    std::unique_ptr<QPainter> painter_;
};

// Button3Click onto the page, from the 1 km view (range(0) 0: the switch to 125 m included, and
// the repaint of the window it brings) or from the 125 m view (1).
void BM_PrintPage600dpi(benchmark::State& state) {
    Window& w = shipped();
    PageImagePrinter page(600);
    krum::platform::setPrinter(&page);
    const int from = state.range(0) == 0 ? 0 : 3;
    for (auto _ : state) {
        state.PauseTiming();
        w.applyScale(from);
        w.centreOn(w.ui->Image1->width() / 2, w.ui->Image1->height() / 2);
        QApplication::processEvents();
        state.ResumeTiming();
        w.ui->Button3->click();
    }
    krum::platform::setPrinter(nullptr);
    state.SetLabel(kScaleNames[from]);
}
BENCHMARK(BM_PrintPage600dpi)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The page of the window's view scrolled to (400, 400), as the print benchmarks print it.
krum::PrintPage printedPage(Window& w) {
    krum::PrintedView view;
    view.H0 = view.V0 = 400;
    view.W = w.view().outerWidth();
    view.H = w.view().outerHeight();
    return krum::printLayout(view, u"22.12.2026", u"14:54:15");
}

QRect rect(const krum::PageRect& r) {
    return QRect(r.left, r.top, r.width(), r.height());
}

// The page's drawing alone: the two texts, the emblem and the map of a 1280 x 1000 view.
void BM_PrintPageDrawing600dpi(benchmark::State& state) {
    Window& w = shipped();
    PageImagePrinter page(600);
    const krum::PrintPage layout = printedPage(w);
    const QString title = QString::fromStdU16String(layout.title);
    const QString dateLine = QString::fromStdU16String(layout.dateLine);
    page.setFontFace(QStringLiteral("Arial Cyr"));
    for (auto _ : state) {
        page.beginJob();
        page.drawText({layout.titleAt.x, layout.titleAt.y}, title);
        page.drawText({layout.dateLineAt.x, layout.dateLineAt.y}, dateLine);
        page.copyImage(rect(layout.emblemPage), MainWindowProbe::printEmblem(*w.form),
                       rect(layout.emblemSource));
        page.copyImage(rect(layout.mapPage), MainWindowProbe::mapPicture(*w.form),
                       rect(layout.mapSource));
        page.endJob({});
    }
}
BENCHMARK(BM_PrintPageDrawing600dpi)->Unit(benchmark::kMillisecond);

// "Печать" with the system's printer from the 125 m view: what the press costs the window (the
// page gathered, the job's thread started), timed; then, untimed, the job until its answer.
// "longest_busy_ms" is the longest the window's thread was busy at a stretch from the press to
// the answer (from the event loop's waking to its next wait, the press's own handling and
// paint included). With no private printing system (bench/ under tests/harness/with-cupsd
// gives one) none is reached, and the answer is the no-printer box, which is left out.
void BM_Button3Click_SystemPrinter(benchmark::State& state) {
    Window& w = shipped();
    if (qEnvironmentVariableIsEmpty("KRUM_CUPS_DIR"))
        qputenv("CUPS_SERVER", "/nonexistent/krum-bench-cups.sock");
    krum::platform::setErrorBoxHook([](const QString&, const QString&) {});
    auto* dispatcher = QAbstractEventDispatcher::instance();
    Clock::time_point woke = Clock::now();
    double longest = 0;
    bool watching = false;
    bool pressed = false; // the press's stretch goes on into the events it leaves
    const auto busyUntilNow = [&] {
        if (watching) longest = std::max(longest, millisecondsSince(woke));
    };
    const QMetaObject::Connection awake = QObject::connect(
        dispatcher, &QAbstractEventDispatcher::awake, [&] { woke = Clock::now(); });
    const QMetaObject::Connection blocking =
        QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, busyUntilNow);
    w.applyScale(3);
    for (auto _ : state) {
        state.PauseTiming();
        w.centreOn(krum::kMapWidth / 2, krum::kMapHeight / 2);
        QApplication::processEvents();
        watching = pressed = true;
        woke = Clock::now();
        state.ResumeTiming();
        w.ui->Button3->click();
        state.PauseTiming();
        QElapsedTimer waited;
        waited.start();
        while (krum::platform::printer().isPrinting() && waited.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        busyUntilNow();
        watching = false;
        state.ResumeTiming();
    }
    QObject::disconnect(awake);
    QObject::disconnect(blocking);
    krum::platform::setErrorBoxHook({});
    state.counters["longest_busy_ms"] = longest;
}
// A fixed count: with a printing system each press is a real job.
BENCHMARK(BM_Button3Click_SystemPrinter)->Iterations(30)->Unit(benchmark::kMicrosecond);

// Kilobytes of /proc/self/status's FIELD.
long statusKilobytes(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field) + 1));
    return 0;
}

// The job thread's page for a 1280 x 1000 view on A4 at the system printer's resolution: the
// shown parts copied, the PDF document drawn. "peak_MB" is how far the resident set rose above
// where it stood (the kernel's high-water mark, reset through clear_refs before each run).
void BM_PrintJobDocument(benchmark::State& state) {
    Window& w = shipped();
    const krum::PrintPage layout = printedPage(w);
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(),
                         QPageLayout::Millimeter);
    double peak = 0, bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0); // what earlier runs freed goes back, so that this one's growth shows
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = statusKilobytes("VmRSS:");
        std::vector<krum::platform::PageItem> items(4);
        items[0].textAt = {layout.titleAt.x, layout.titleAt.y};
        items[0].text = QString::fromStdU16String(layout.title);
        items[1].textAt = {layout.dateLineAt.x, layout.dateLineAt.y};
        items[1].text = QString::fromStdU16String(layout.dateLine);
        items[2].pageRect = rect(layout.emblemPage);
        items[2].image = MainWindowProbe::printEmblem(*w.form);
        items[2].imageRect = rect(layout.emblemSource);
        items[3].pageRect = rect(layout.mapPage);
        items[3].image = MainWindowProbe::mapPicture(*w.form);
        items[3].imageRect = rect(layout.mapSource);
        state.ResumeTiming();
        krum::platform::keepShownParts(items);
        const QByteArray document =
            krum::platform::pageDocument(a4, QStringLiteral("Liberation Sans"), items);
        state.PauseTiming();
        items.clear();
        peak = std::max(peak, (statusKilobytes("VmHWM:") - before) / 1024.0);
        bytes = double(document.size());
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = peak;
    state.counters["document_KB"] = bytes / 1024;
}
BENCHMARK(BM_PrintJobDocument)->Unit(benchmark::kMillisecond);

// --- Cold: each handler's first call in a fresh process --------------------------------------

// Each handler once, in the order a user comes to them, on a window made as start-up makes it,
// through the same controls and signals as the benchmarks above. Prints "NAME MS" for the
// handler's call, then "NAME/events MS" for what it left for the event loop (the repaint). The
// hit test's points are found in another process (--test-points): finding them runs the hit
// test, which would then no longer be cold.
int runCold(QPoint hit, QPoint miss) {
    Window w(bench::loadShippedCity(), Setup::AsStartUp);
    TSDIAppForm& f = *w.form;
    const krumtest::MainControls& ui = *w.ui;
    const krum::MapDatabase& db = *w.db;
    // The timers tick by hand below, each for the first time in its turn.
    for (QTimer* timer : {ui.Timer1, ui.Timer2, ui.Timer3})
        timer->stop();
    // The worker shares the map's pixels until it has made the last scaled copy, and a drawing
    // on the map before that copies all 15 MB of them first (about 10 ms). The user's first
    // press comes later than that; so does the first call here.
    QElapsedTimer waited;
    waited.start();
    while (!MainWindowProbe::mapPicture(f).isDetached() && waited.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    QApplication::processEvents();

    const auto timed = [](const char* name, auto&& handler) {
        const Clock::time_point called = Clock::now();
        handler();
        const double handlerMs = millisecondsSince(called);
        const Clock::time_point left = Clock::now();
        QApplication::processEvents();
        const double eventsMs = millisecondsSince(left);
        std::printf("%s %.3f\n%s/events %.3f\n", name, handlerMs, name, eventsMs);
    };

    // The hit test draws on the map, which the program does at 125 m only: a drawing while the
    // view shows a scaled copy drops the copies the worker made, and the next scales would make
    // their own. The press then comes at 1 km, where start-up leaves the view (start-up's
    // But_1000Click has run already).
    ui.But1_15->click();
    timed("Stroi.hit", [&] { MainWindowProbe::Stroi(f, hit.x(), hit.y()); });
    timed("Stroi.miss", [&] { MainWindowProbe::Stroi(f, miss.x(), miss.y()); });
    ui.But_1000->click();
    QApplication::processEvents();
    timed("Image1MouseDown.left", [&] { krumtest::pressMap(ui.Image1, hit.x() / 4, hit.y() / 4); });

    // Each scale from the next larger one, the view in the middle; then the arrows at 125 m.
    w.centreOn(krum::kMapWidth / 2, krum::kMapHeight / 2);
    timed("But_1000Click", [&] { ui.But_1000->click(); });
    timed("But_500Click", [&] { ui.But_500->click(); });
    timed("But1_1Click", [&] { ui.But1_1->click(); });
    timed("But1_15Click", [&] { ui.But1_15->click(); });
    w.centreOn(krum::kMapWidth / 2, krum::kMapHeight / 2);
    timed("BitBtnRiClick", [&] { ui.BitBtnRi->click(); });
    timed("BitBtnDownClick", [&] { ui.BitBtnDown->click(); });
    timed("BitBtnLClick", [&] { ui.BitBtnL->click(); });
    timed("BitBtnUpClick", [&] { ui.BitBtnUp->click(); });

    // The directories: the last street's and the last firm's names typed in.
    timed("ButStreetClick", [&] { ui.ButStreet->click(); });
    const QString street = decoded(db.Streets[db.StreetCount()].Name.view());
    setTextQuietly(ui.Edit1, street.left(1));
    timed("Edit1Change.first", [&] { krumtest::textChange(ui.Edit1); });
    setTextQuietly(ui.Edit1, street.left(5));
    timed("Edit1Change.later", [&] { krumtest::textChange(ui.Edit1); });
    timed("ButKomClick", [&] { ui.ButKom->click(); });
    setTextQuietly(ui.Edit2, decoded(db.Firms[db.FirmCount()].Name.view()).left(5));
    timed("Edit2Change", [&] { krumtest::textChange(ui.Edit2); });
    ui.ButKom->click(); // back to the categories
    ui.ListBox3->setItemIndex(commonestCategory(db.Firms));
    timed("ListBox3Click", [&] { krumtest::userChoice(ui.ListBox3); });
    timed("ButAdmClick", [&] { ui.ButAdm->click(); });
    ui.ListBox2->setItemIndex(commonestCategory(db.Offices));
    timed("ListBox2Click", [&] { krumtest::userChoice(ui.ListBox2); });

    // The blink steps at 125 m: the longest street drawn and removed, the first firm's marker
    // shown (its patch saved) and the patch restored; then the clock.
    MainWindowProbe::ListBox1Clear(f);
    ui.But1_15->click();
    w.state.FirmMode = w.state.OfficeMode = false;
    w.state.SelStreet = std::int16_t(longestStreet(db));
    w.state.StreetBlink = true;
    timed("Timer1Timer.draw", [&] { krumtest::tick(ui.Timer1); });
    timed("Timer1Timer.remove", [&] { krumtest::tick(ui.Timer1); });
    MainWindowProbe::ListBox1Clear(f);
    w.state.FirmMode = true;
    w.state.SelOrg = 1;
    w.state.MarkBlink = true;
    timed("Timer2Timer.show", [&] { krumtest::tick(ui.Timer2); });
    timed("Timer2Timer.restore", [&] { krumtest::tick(ui.Timer2); });
    MainWindowProbe::ListBox1Clear(f);
    w.state.FirmMode = false;
    timed("Timer3Timer", [&] { krumtest::tick(ui.Timer3); });

    // The magnifier's copy for a right press in the middle of the view, as BM_MagnifierCopy.
    TAboutBox* const magnifier = krumtest::childNamed<TAboutBox>(f, "AboutBox");
    timed("magnifier.copy", [&] { magnifyViewCentre(w, *magnifier); });

    // "Печать" from the 125 m view with the system's printer, no printing system to reach: the
    // press gathers the page and starts the job's thread; its answer comes later.
    qputenv("CUPS_SERVER", "/nonexistent/krum-bench-cups.sock");
    bool answered = false;
    krum::platform::setErrorBoxHook([&](const QString&, const QString&) { answered = true; });
    timed("Button3Click", [&] { ui.Button3->click(); });
    QElapsedTimer answer;
    answer.start();
    while (!answered && answer.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    krum::platform::setErrorBoxHook({});
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // For the measurement of actions in the real program: where to press on a street in the
    // fullest cell, in map pixels, and how many streets that cell lists.
    if (argc == 2 && std::strcmp(argv[1], "--hit-point") == 0) {
        const HitTestPoints& p = hitTestPoints();
        std::printf("%d %d %d\n", p.hit.x(), p.hit.y(), p.cellStreets);
        shippedWindow.reset();
        return 0;
    }
    // For the cold run: the hit test's two points, then how many streets their cell lists.
    if (argc == 2 && std::strcmp(argv[1], "--test-points") == 0) {
        const HitTestPoints& p = hitTestPoints();
        std::printf("%d %d %d %d %d\n", p.hit.x(), p.hit.y(), p.miss.x(), p.miss.y(),
                    p.cellStreets);
        shippedWindow.reset();
        return 0;
    }
    // Each handler's first call: --cold HIT_X HIT_Y MISS_X MISS_Y (from --test-points).
    if (argc == 6 && std::strcmp(argv[1], "--cold") == 0) {
        int v[4];
        for (int k = 0; k < 4; ++k)
            if (std::sscanf(argv[k + 2], "%d", &v[k]) != 1) return 2;
        return runCold(QPoint(v[0], v[1]), QPoint(v[2], v[3]));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fullWindow.reset();
    shippedWindow.reset();
    return 0;
}
