// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolenv.h"

#include <QFile>

namespace krumdata {

ToolEnvironment::ToolEnvironment() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    runtimeDir_ = std::make_unique<QTemporaryDir>(); // made with mode 0700, as Qt wants
    if (runtimeDir_->isValid()) qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir_->path()));
}

} // namespace krumdata
