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
    explicit Watcher(std::function<void(QWidget*)> act) : act_(std::move(act)) {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (QWidget* w = QApplication::activeModalWidget()) {
                ++seen_;
                act_(w);
            }
        });
        timer_.start();
    }
    int seen() const { return seen_; }

  private:
    std::function<void(QWidget*)> act_;
    QTimer timer_;
    int seen_ = 0;
};

} // namespace modal
