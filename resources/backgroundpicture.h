// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A large built-in picture decoded on a worker thread while the program starts, so that the
// first windows need not wait for it, together with the smooth scaled copies it will be shown
// at. Its pixels are reserved at entry, so that whether it fits in memory is known before
// anything is shown; the decoding can start later, once the first window is on the screen, so
// as not to compete with it. The window that shows the picture takes it over when it first
// needs it, waiting only for what is not done yet.

#include <QImage>
#include <QList>
#include <QSize>

namespace krum::pictures {

// Decodes the picture at a resource path straight to RGB32. A 4- or 8-bit BMP without run-length
// coding (how the build stores the pictures, the map compressed as a resource) is read in one pass
// through its palette; anything else goes through Qt's BMP reader, chosen by name. Null when the
// picture cannot be read or held.
QImage decodeRgb32Bmp(const char* resourcePath);
// The one pass alone, on a BMP's bytes: null for any other kind, or when it cannot be held. It
// uses nothing of Qt but the image, so it may run on any thread, before the application object.
QImage decodePaletteBmp(const uchar* data, qint64 size);

// Allocates the pixels of a picture of that size now, leaving the decoding and the smooth copies
// at each of the copy sizes (in their order) to startBackgroundPicture. A picture found to be of
// another size is decoded whole instead. Once per program; a later call does nothing.
void reserveBackgroundPicture(const char* resourcePath, QSize size, QList<QSize> copySizes);
// Starts decoding the picture on a worker thread, then making the copies; reserves it first
// with these sizes when it was not reserved (the sizes given then stand otherwise). Once per
// program; a later call does nothing. Any of the calls below that waits for the worker starts
// it too.
void startBackgroundPicture(const char* resourcePath, QSize size, QList<QSize> copySizes);
// Whether the picture was reserved or started.
bool backgroundPictureStarted(const char* resourcePath);
// Whether the picture's pixels could be allocated: known at once when a size was reserved, after
// waiting for the worker otherwise; false also when nothing was reserved.
bool backgroundPictureHeld();
// The picture, waiting for the worker when it is still decoding. Once per start: the worker
// then makes the copies from the same pixels, which nothing may draw on until they are made.
QImage takeBackgroundPicture();
// The copy of that size, waiting for it when the worker is still making it; null when no copy
// of that size was asked for, or it was taken already.
QImage takeBackgroundCopy(QSize size);

} // namespace krum::pictures
