// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Acting on modal windows from inside their own loops, as a user would.

#include <QApplication>
#include <QObject>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace modal {

// While it lives, runs act on every modal window that comes up; act must end it (or the
// window stays up and act runs again on the next look).
class Watcher {
  public:
    explicit Watcher(std::function<void(QWidget*)> act) : m_act(std::move(act)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                ++m_seen;
                m_act(w);
            }
        });
        m_timer.start();
    }
    int seen() const { return m_seen; }

  private:
    std::function<void(QWidget*)> m_act;
    QTimer m_timer;
    int m_seen = 0;
};

} // namespace modal
