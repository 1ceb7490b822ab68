// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The application's title: start-up gives it to the application, and an error
// box inside a user action carries it as its caption.

#include <QString>

namespace krum::forms {

inline const QString kApplicationTitle = QStringLiteral("КРУМЬ'96");

} // namespace krum::forms
