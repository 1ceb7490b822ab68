// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way the windows load a built-in picture.

#include <QImage>
#include <QSize>
#include <QStringList>

namespace krum::pictures {

// The picture at a resource path of picturefiles.h, as RGB32. A missing one is
// a fault of the build: a debug build stops at it; otherwise it is reported on
// the error stream and listed in missing(), and a grey picture of
// `fallback` pixels stands in (a null picture when no size is given).
QImage load(const char* path, QSize fallback = {});

// Every path load() was asked for and did not find, for the tests to see.
const QStringList& missing();

} // namespace krum::pictures
