// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcontrols.h"

#include <QMouseEvent>
#include <QObject>
#include <QWidget>

namespace krum::platform {

namespace {

// Sees a control's mouse events before the control does and stops those of the middle button.
class MiddleButtonFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        // Qt sends a quick second press as a double click, so it must be caught too.
        case QEvent::MouseButtonDblClick:
            // Swallowed whole, press included: the press would move the cursor.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) return true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void refuseMiddleClickPaste(QWidget* control) {
    // The control is the filter's parent, so the filter is deleted along with it.
    control->installEventFilter(new MiddleButtonFilter(control));
}

} // namespace krum::platform
