// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Places a top-level window by its outer bounds, frame included.
//
// A window manager tells the frame's size only once it has framed the window (or when asked
// ahead), and says so in its own time. The window is placed at once with the frame known then;
// the manager's answers (_NET_FRAME_EXTENTS, WM_STATE, _NET_WM_STATE, ConfigureNotify) arrive
// as X events, and a new frame reported for a window still where it was put places it again.
// One timer bounds how long the manager's reports are followed; a window the user has moved
// is left alone.

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QMarginsF>
#include <QObject>
#include <QRect>
#include <QTimer>

#include <functional>

class QWidget;

namespace krum::platform {

class FramePlacement : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
  public:
    enum class When {
        EveryShowing, // place() at each showing: the small windows
        FirstRestore, // once, when first restored after the manager had it maximised
    };
    // The client geometry that puts the frame where it belongs, given the frame's margins (in
    // the window's pixels, fractional on a screen scaled by a fraction of the frame's pixels).
    using ClientFor = std::function<QRect(const QMarginsF& frame)>;

    FramePlacement(QWidget* window, When when, ClientFor clientFor);
    ~FramePlacement() override;

    // Places the window now and follows the manager's reports of its frame; for EveryShowing,
    // call it as the window is shown (from its showEvent, before it is mapped).
    void place();
    // For a window whose native window exists but is not shown yet: asks the window manager
    // for the frame now, so that its answer is in before the window is mapped.
    void askFrameAhead();

    // For a window about to be shown maximised: places it once the window manager has taken
    // it without maximising it, as a manager does that lists the maximised states but does
    // not keep them.
    void placeUnlessMaximised();

    // Whether the window manager still holds the window from its last showing: it lets go of a
    // hidden window (and says so in WM_STATE) only as it handles the hiding, and a window
    // mapped again before that can be left without a frame.
    bool heldByManager();
    // Runs show once the manager has let go of the window, or when the placement's timer ends.
    void showOnceLetGo(std::function<void()> show);
    void cancelShowing() { pendingShow_ = {}; }

    // How long the manager's reports are followed after a placement.
    static constexpr int kFollowMs = 5000;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    enum class Report { Frame, ManagerState, WindowState, Configured };
    void reported(Report what);
    void placeWith(const QMarginsF& frame);
    bool standsWherePut() const;
    void stopFollowing();
    void readManagerMaximised();
    bool inManagersFrame() const;
    void watchNativeWindow();

    QWidget* window_;
    When when_;
    ClientFor clientFor_;
    QTimer follow_;                     // runs while the manager's reports are followed
    std::function<void()> pendingShow_; // a showing that waits for the manager to let go
    bool restored_ = false;             // FirstRestore: placed once, never again
    bool managed_ = false;              // the manager has taken the window (WM_STATE)
    bool managerMaximised_ = false;     // and has reported it maximised (_NET_WM_STATE)
    bool unlessMaximised_ = false;      // placeUnlessMaximised() waits for the manager
    quint32 watched_ = 0;               // that native window
    QRect placedAt_;                    // where the window was last put
    QMarginsF placedWith_;              // with which frame
    bool acknowledged_ = false;         // the window has been seen where it was put
    bool putAgain_ = false;             // the placement sent once more, after a lost move
    bool framePlaced_ = false;          // placed with a frame the manager reported
};

// The margins of the window's frame as the window manager reports them, in the window's own
// (device-independent) pixels; none before it has framed the window, and none without one.
QMarginsF frameMarginsF(const QWidget* window);
// The same, rounded to whole pixels.
QMargins frameMargins(const QWidget* window);

// The client geometry inside the given outer bounds: each edge rounded to the nearest pixel,
// so that the frame's edges land as near the bounds as the screen's scale allows.
QRect clientWithin(const QRect& outer, const QMarginsF& frame);

// The client geometry that centres the window's frame on its screen's available area.
QRect centredOnScreen(const QWidget* window, const QMarginsF& frame);

// The client geometry whose frame fills the screen's available area.
QRect fillingScreen(const QWidget* window, const QMarginsF& frame);

// Whether the window system maximises a window shown maximised: on X11, whether a window
// manager runs and lists the maximised states among those it supports. Elsewhere the platform
// is trusted.
bool maximisesWindows();

} // namespace krum::platform
