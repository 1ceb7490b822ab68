// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The one way the windows load a built-in picture.

#include <QImage>
#include <QList>
#include <QSize>
#include <QStringList>

namespace krum::pictures {

// The picture at a resource path of picturefiles.h, as RGB32. A missing one is
// a fault of the build: a debug build stops at it; otherwise it is reported on
// the error stream and listed in missing(), and a grey picture of
// `fallback` pixels stands in (a null picture when no size is given).
QImage load(const char* path, QSize fallback = {});

// Starts decoding the pictures at these paths, in their order, on a worker thread, so that
// load() finds them decoded: the first windows' pictures, begun at entry beside the
// application object's set-up. A load() of any of them waits for the worker to finish; each
// is taken once, a later load() of the same path decodes it again, as does a load() of one the
// one pass could not read. Once per program.
void loadAhead(QList<const char*> paths);

// Every path load() was asked for and did not find, for the tests to see.
const QStringList& missing();

} // namespace krum::pictures
