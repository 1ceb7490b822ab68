// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A large built-in picture decoded on a worker thread while the program starts, so that the
// first windows need not wait for it, together with the smooth scaled copies it will be shown
// at. The worker is started at entry; the window that shows the picture takes it over when it
// first needs it, waiting only for what is not done yet.

#include <QImage>
#include <QList>
#include <QSize>

namespace krum::pictures {

// Decodes the picture at a resource path straight to RGB32. An uncompressed 8-bit BMP (how the
// build stores the map) is read in one pass through its palette; anything else goes through
// Qt's BMP reader, chosen by name. Null when the picture cannot be read or held.
QImage decodeRgb32Bmp(const char* resourcePath);

// Starts decoding the picture on a worker thread, then making a smooth copy at each of the
// sizes, in their order. Once per program; a later call does nothing.
void startBackgroundPicture(const char* resourcePath, QList<QSize> copySizes);
// Whether a worker was started for this picture.
bool backgroundPictureStarted(const char* resourcePath);
// Whether the picture's pixels could be allocated, waiting for the worker to know (it knows
// almost at once for the map's kind of picture); false also when nothing was started.
bool backgroundPictureHeld();
// The picture, waiting for the worker when it is still decoding. Once per start: the worker
// then makes the copies from the same pixels, which nothing may draw on until they are made.
QImage takeBackgroundPicture();
// The copy of that size, waiting for it when the worker is still making it; null when no copy
// of that size was asked for, or it was taken already.
QImage takeBackgroundCopy(QSize size);

} // namespace krum::pictures
