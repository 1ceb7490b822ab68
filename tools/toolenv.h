// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the data tools set up before their QGuiApplication: they draw with
// fonts but never need a screen.

#include <QTemporaryDir>

#include <memory>

namespace krumdata {

// Picks the offscreen platform unless one is asked for, and gives Qt a
// private runtime directory for the run when XDG_RUNTIME_DIR is unset, so
// that Qt does not warn about it on every run. Keep it alive as long as the
// application.
class ToolEnvironment {
  public:
    ToolEnvironment();

  private:
    std::unique_ptr<QTemporaryDir> runtimeDir_;
};

} // namespace krumdata
