// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: the button bar, the map viewport, the side panel with the
// navigation and directory controls, the two status lines and the timers.
//
// Access: start-up builds the window, hands it the windows it opens and the
// status lines, and asks for the first view; that is the whole public face.
// The controls, each carrying its name as objectName, the handlers and the
// window's own state are private, as in Qt's examples: tests find the controls
// by name and press them; the few things no control reaches go through
// MainWindowProbe, a friend defined only in tests/support.
//
// The handlers live in four files: sd_55.cpp (layout, exit, zoom, arrows,
// blinking, clock, the shared side-panel area), sd_55_pointing.cpp (presses on
// the map, the street hit test, the magnifier), sd_55_directories.cpp (the
// street and organisation directories) and sd_55_info.cpp (reference texts,
// about, printing). sd_55_conveniences.cpp hands the controls to the keys, the
// wheel, the drag and the finder of conveniences.h, which change nothing but
// through the controls' own handlers.

#include "maphighlights.h"
#include "mapstate.h"

#include <QImage>
#include <QWidget>

#include <cstdint>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class TAboutBox;
class TAboutBox1;
class TAboutBox2;

namespace krum::forms {
class Conveniences;
struct Scale;
} // namespace krum::forms

namespace krum::platform {
class Canvas;
class ListBox;
class Memo;
class PictureControl;
class FramePlacement;
class ScrollBox;
} // namespace krum::platform

class TSDIAppForm : public QWidget {
    Q_OBJECT
  public:
    TSDIAppForm(krum::MapDatabase& db, krum::SharedState& state, QWidget* parent = nullptr);
    ~TSDIAppForm() override;

    // Whether the window holds its map picture, taking it over first when start-up had it
    // decoded in the background. Start-up asks once the splash is closed, and ends with "out of
    // memory" when it is not held; any use of the picture before that takes it over too.
    bool adoptMapPicture();
    // The about and reference text windows: start-up creates them after the magnifier and
    // hands them over here; the top bar's handlers fill and show them.
    void setInfoWindows(TAboutBox1* about, TAboutBox2* referenceText);
    // The two status lines, red above blue, as plain text.
    void setStatusLines(const QString& red, const QString& blue);
    // The first view: the whole city at 1 km, as its button gives it.
    void showWholeCity() { But_1000Click(nullptr); }
    // Made while nobody waits, once the window is on the screen: the letters of every face it
    // shows, and the magnifier's native window, so that their first use only draws and maps.
    void prepareFirstUses();
    // Shown maximised. Where the window manager offers no maximised state, or there is no
    // manager, the window's frame fills the screen's available area instead.
    void showMaximisedFirst();

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    friend struct MainWindowProbe;

    // The map picture (RGB32, 1957 x 1991) and its drawing surface. Everything drawn on it is
    // drawn at 125 m and removed again (XOR twice, or the saved patch copied back).
    QImage& mapPicture();
    krum::platform::Canvas& mapCanvas() { return highlights_.mapCanvas(); }
    // The picture of Image5, copied onto every print.
    const QImage& printEmblem() const;

    // --- Controls, by region --------------------------------------------------------------
    // Top bar.
    QLabel* Panel1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;
    QPushButton* Button4 = nullptr;
    QPushButton* Button5 = nullptr;
    // Status lines (Panel2 holds the two hidden picture stores).
    QLabel* Panel2 = nullptr;
    QLabel* Panel4 = nullptr;
    krum::platform::PictureControl* Image4 = nullptr;
    krum::platform::PictureControl* Image5 = nullptr;
    // Map viewport.
    krum::platform::ScrollBox* ScrollBox1 = nullptr;
    krum::platform::PictureControl* Image1 = nullptr;
    // Side panel, upper part.
    QLabel* Panel3 = nullptr;
    QLabel* Label1 = nullptr;
    krum::platform::PictureControl* Image2 = nullptr;
    krum::platform::Memo* Memo1 = nullptr;
    QLabel* Label3 = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label4 = nullptr;
    QPushButton* BitBtnL = nullptr;
    QPushButton* BitBtnUp = nullptr;
    QPushButton* BitBtnRi = nullptr;
    QPushButton* BitBtnDown = nullptr;
    QPushButton* But_1000 = nullptr;
    QPushButton* But_500 = nullptr;
    QPushButton* But1_1 = nullptr;
    QPushButton* But1_15 = nullptr;
    QGroupBox* GroupOrg = nullptr;
    QPushButton* ButAdm = nullptr;
    QPushButton* ButKom = nullptr;
    QGroupBox* GroupFind = nullptr;
    QPushButton* ButStreet = nullptr;
    // Side panel, the shared area: one arrangement shown at a time (arrangeSharedArea).
    QGroupBox* GroupBox2 = nullptr;
    krum::platform::PictureControl* Image3 = nullptr;
    krum::platform::ListBox* ListBox1 = nullptr;
    krum::platform::ListBox* ListBox2 = nullptr;
    krum::platform::ListBox* ListBox3 = nullptr;
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    krum::platform::Memo* Memo2 = nullptr;
    // Timers: street blink, marker blink, clock.
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;
    QTimer* Timer3 = nullptr;

  private slots:
    // --- Exit ------------------------------------------------------------------------------
    void Button4Click(QObject* Sender);

    // --- Zoom and scrolling ----------------------------------------------------------------
    void But_1000Click(QObject* Sender);
    void But_500Click(QObject* Sender);
    void But1_1Click(QObject* Sender);
    void But1_15Click(QObject* Sender);
    void BitBtnLClick(QObject* Sender);
    void BitBtnUpClick(QObject* Sender);
    void BitBtnRiClick(QObject* Sender);
    void BitBtnDownClick(QObject* Sender);

    // --- Blinking and clock ----------------------------------------------------------------
    void Timer1Timer(QObject* Sender);
    void Timer2Timer(QObject* Sender);
    void Timer3Timer(QObject* Sender);
    // Stops both highlights, erasing whatever is drawn.
    void ListBox1Clear(QObject* Sender);

    // --- Pointing (sd_55_pointing.cpp) -----------------------------------------------------
    // X, Y in display coordinates of Image1.
    void Image1MouseDown(QObject* Sender, Qt::MouseButton Button, Qt::KeyboardModifiers Shift,
                         int X, int Y);
    // The street hit test at a map point.
    void Stroi(std::int16_t X, std::int16_t Y, QObject* Sender);

    // --- Directories (sd_55_directories.cpp) -----------------------------------------------
    void ButStreetClick(QObject* Sender);
    void Edit1Change(QObject* Sender);
    void ListBox1Click(QObject* Sender);
    void ButAdmClick(QObject* Sender);
    void ButKomClick(QObject* Sender);
    void ListBox2Click(QObject* Sender);
    void ListBox3Click(QObject* Sender);
    void Edit2Change(QObject* Sender);

    // --- Reference texts, about, printing (sd_55_info.cpp) ---------------------------------
    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void Button3Click(QObject* Sender);
    void Button5Click(QObject* Sender);

  private:
    krum::platform::FramePlacement* fillingPlacement_ = nullptr;

    void createControls();
    void connectEvents();
    void layoutRegions();
    // What the shared area of the side panel shows. arrangeSharedArea() is the one place that
    // shows and hides its controls; a handler names the arrangement where it changes.
    enum class SharedArea {
        Sponsor,          // the sponsor's box: at start and after a press on the map
        Streets,          // the street list and the street box
        OfficeCategories, // the administrative categories
        OfficeResults,    // an administrative category listed
        OfficeNote,       // ... with the note box (Edit1) beside it
        FirmCategories,   // the commercial categories and the name box
        FirmResults,      // a commercial category listed, the name box
        FirmNote,         // ... with the note memo (Memo2) beside them
    };
    void arrangeSharedArea(SharedArea arrangement);
    void loadPictures();
    // One of the four scale changes, and the button that runs it.
    void applyScale(QObject* Sender, const krum::forms::Scale& scale);
    QPushButton* scaleButton(const krum::forms::Scale& scale) const;
    void showMagnifier(int x, int y);

    // Keys, wheel, drag, finder, tooltips and accessible names on top of the handlers, handed
    // the controls.
    void addConveniences();

    krum::MapDatabase& db_;
    krum::SharedState& state_;
    QImage map_;                            // the map picture, RGB32, drawn into at 125 m only
    krum::forms::MapHighlights highlights_; // the outline, the marker and its patch, on map_
    TAboutBox* AboutBox = nullptr;
    TAboutBox1* AboutBox1 = nullptr;
    TAboutBox2* AboutBox2 = nullptr;
    krum::forms::Conveniences* conveniences_ = nullptr;
};
