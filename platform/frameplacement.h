// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Places a top-level window by its outer bounds, frame included.
//
// A window manager tells the frame's size only once it has framed the window, so the window is
// first placed with the frame margins known best (those last seen on a window of the same kind)
// and placed again as the manager reports its frame, until the frame stands where it belongs.
// A few tries at most: a manager that places windows in a way of its own is not fought, and
// once the frame is in place the user's moves are left alone.

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QTimer>

#include <functional>

class QWidget;

namespace krum::platform {

class FramePlacement : public QObject {
    Q_OBJECT
  public:
    enum class When {
        EveryShowing, // place() at each showing: the small windows
        FirstRestore, // once, when the maximised window is first restored: the main window
    };
    // The client geometry that puts the frame where it belongs, given the frame's margins.
    using ClientFor = std::function<QRect(const QMargins& frame)>;

    FramePlacement(QWidget* window, When when, ClientFor clientFor);

    // Places the window now and again as its frame is reported; for EveryShowing, call it as
    // the window is shown (from its showEvent).
    void place();
    // For a window whose native window exists but is not shown yet: asks the window manager
    // for the frame now, so that its answer comes while other work goes on, not while place()
    // waits for it.
    void askFrameAhead();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void start();
    void stop();
    void follow(bool look);
    void settle(const QMargins& frame);

    QWidget* m_window;
    When m_when;
    ClientFor m_clientFor;
    bool m_active = false;
    bool m_done = false;         // FirstRestore: placed once, never again
    bool m_placedBefore = false; // shown before: the manager may still hold the window
    bool m_askedAhead = false;
    int m_tries = 0;
    // The manager reports the frame without moving the window's inside: it is looked for.
    QTimer m_look;
    int m_looks = 0;
    int m_settled = 0;
    // Where the frame was settled, and with which margins. A loaded manager can report a
    // changed frame (as after a restore from maximised) only after it looked settled; the looks
    // go on for their time, and the window is placed again if it still stands where it was put.
    bool m_settledOnce = false;
    QRect m_placedAt;
    QMargins m_placedWith;
};

// The margins of the window's frame as the window manager reports them; none before it has
// framed the window, and none without a manager.
QMargins frameMargins(const QWidget* window);

// The margins the window manager says it will frame the window with, asked of it (meant for a
// window about to be mapped); none without a manager that answers such a request.
QMargins askedFrameMargins(const QWidget* window);

// The client geometry that centres the window's frame on its screen's available area.
QRect centredOnScreen(const QWidget* window, const QMargins& frame);

} // namespace krum::platform
