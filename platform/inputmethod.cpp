// SPDX-License-Identifier: GPL-3.0-or-later
#include "inputmethod.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

// The input method itself is reached only through Qt's platform interface.
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatformintegration.h>

namespace krum::platform {

namespace {

// After the focus came: the window has been painted by then, and nobody types this fast.
constexpr int kDelayMs = 25;
constexpr unsigned kShiftLeftKeysym = 0xffe1;

QPlatformInputContext* composeInputContext() {
    QPlatformIntegration* integration = QGuiApplicationPrivate::platformIntegration();
    QPlatformInputContext* context = integration ? integration->inputContext() : nullptr;
    // Qt names its compose input method so; it needs the X11 keyboard's context to work.
    if (!context || context->objectName() != QLatin1String("QComposeInputContext") ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    return context;
}

bool acceptsText(const QWidget* widget) {
    return widget && widget->testAttribute(Qt::WA_InputMethodEnabled);
}

// Listens to focus changes until the table has been read once.
class Readier : public QObject {
  public:
    explicit Readier(QObject* parent) : QObject(parent) {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (acceptsText(now) && !m_timer.isActive()) m_timer.start();
        });
        m_timer.setSingleShot(true);
        m_timer.setInterval(kDelayMs);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // The compose method reads its table only for a text box with the focus.
            if (!acceptsText(QApplication::focusWidget())) return;
            if (QPlatformInputContext* context = composeInputContext()) {
                const QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier, 0,
                                      kShiftLeftKeysym, 0);
                context->filterEvent(&shift);
            }
            deleteLater();
        });
    }

  private:
    QTimer m_timer;
};

} // namespace

void readyInputMethodAhead() {
    if (qApp && composeInputContext()) new Readier(qApp);
}

} // namespace krum::platform
