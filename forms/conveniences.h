// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a desktop user of today expects of the main window, on top of its handlers: keys, the
// wheel, held arrow buttons, a drag of the map, the finder, tooltips and names for screen
// readers. It is handed the window's controls and changes the program's state only through
// them: every step goes through a control's own click, press or choice, so it runs the very
// handler that the user's press of that control runs.

#include "mapstate.h"

#include <QObject>
#include <QPoint>

#include <functional>

class QEvent;
class QHelpEvent;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPushButton;
class QTimer;
class QWheelEvent;
class QWidget;

namespace krum::platform {
class ListBox;
class Memo;
class PictureControl;
class ScrollBox;
} // namespace krum::platform

namespace krum::forms {

class Finder;

class Conveniences : public QObject {
    Q_OBJECT
  public:
    // The controls of the main window this works through, by their names.
    struct Controls {
        QWidget* window = nullptr;
        QPushButton *Button1 = nullptr, *Button2 = nullptr, *Button3 = nullptr, *Button4 = nullptr,
                    *Button5 = nullptr;
        QPushButton *BitBtnL = nullptr, *BitBtnUp = nullptr, *BitBtnRi = nullptr,
                    *BitBtnDown = nullptr;
        QPushButton* scaleButtons[4] = {}; // in the order of kScales
        QPushButton *ButAdm = nullptr, *ButKom = nullptr, *ButStreet = nullptr;
        platform::ScrollBox* ScrollBox1 = nullptr;
        platform::PictureControl* Image1 = nullptr;
        platform::Memo *Memo1 = nullptr, *Memo2 = nullptr;
        QLabel* Label3 = nullptr;
        QTimer* Timer3 = nullptr;
        platform::ListBox *ListBox1 = nullptr, *ListBox2 = nullptr, *ListBox3 = nullptr;
        QLineEdit *Edit1 = nullptr, *Edit2 = nullptr;
        // The window's own step along the focus order (QWidget::focusNextPrevChild).
        std::function<void(bool next)> moveFocus;
    };

    // Reads the tables and the state, never writes them.
    Conveniences(Controls controls, const MapDatabase& db, const SharedState& state,
                 QObject* parent);
    ~Conveniences() override;

    // Ctrl+F finds in the text of a reference window (it may still be without its controls).
    void addTextFind(QWidget* referenceWindow);

    // The guide installed beside the program, which F1 opens.
    static QString guidePath();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void addKeys();
    void addTooltips();
    void addFocusSteps();
    void addAccessibility();
    void watchControls();

    bool keyFiltered(QObject* watched, QKeyEvent* key);
    QPushButton* arrowButton(int key) const;
    bool mapKey(QKeyEvent* key);
    void turnWheel(QWheelEvent* wheel);
    bool showTip(QObject* watched, QHelpEvent* help);
    bool dragMap(QEvent* event);
    void stepScale(int direction);
    void magnifyViewCentre();
    void openFinder();
    void openGuide();
    platform::ListBox* listShown() const;
    void focusListShown();
    void describeSharedControls();
    QString streetTipAt(QPoint displayPoint) const;

    Controls c_;
    const MapDatabase& db_;
    const SharedState& state_;
    QWidget* focusFrame_ = nullptr;
    Finder* finder_ = nullptr;
    bool listHidFocus_ = false; // a list was hidden with the focus in it
    QPoint wheelRest_;          // eighths of a degree turned but not yet a notch
    // A drag of the map: where the left button went down and where the pointer was last, in
    // global coordinates, and whether the view follows it yet.
    bool pressed_ = false;
    bool dragging_ = false;
    QPoint pressAt_, dragAt_;
};

} // namespace krum::forms
