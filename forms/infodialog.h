// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the small modal windows share: a fixed dialog frame centred on the screen at every
// opening, the dialog font, an "OK" button that is the default one and holds the focus, and
// the frame's close command acting like "OK".

#include <QDialog>
#include <QImage>

class QFrame;
class QPushButton;

namespace krum::platform {
class FramePlacement;
} // namespace krum::platform

namespace krum::forms {

class InfoDialog : public QDialog {
    Q_OBJECT
  public:
    InfoDialog(const QString& objectName, const QString& caption, QSize client,
               QWidget* parent = nullptr);

    // Its window in the window system, made now, while hidden, so that the first showing only
    // maps it. (Not through winId(): a widget asked for its id turns native, and so do all its
    // siblings, which for a window with a parent are the parent's controls.)
    void createNativeWindow() { create(); }
    // The same, and the window manager asked already for the frame it will give the window.
    void prepareFirstShowing();
    // A window shown again before the window manager has let go of it waits for that.
    void setVisible(bool visible) override;
    // Ends the window by hiding it. QDialog's own closes it, and a closed window loses its
    // native window: the next showing would create it again, and the window manager take it
    // in again as new, which made every showing of the magnifier some milliseconds slower.
    void done(int result) override;

  protected:
    // The default button, first in the focus order. Its click is connected by the window.
    QPushButton* makeOkButton(const QRect& bounds,
                              const QString& description = QStringLiteral("Закрыть окно"));

    void showEvent(QShowEvent* event) override;
    // The close command (and Escape) end the window as "OK" does; nobody looks at the result.
    void reject() override;

  private:
    QPushButton* ok_ = nullptr;
    krum::platform::FramePlacement* placement_ = nullptr;
};

// A picture frame: a lowered outer and a raised inner bevel, one pixel each, so its inside
// starts at (2, 2); the window's background, no caption.
QFrame* makePictureFrame(QWidget* parent, const char* objectName, const QRect& bounds);

} // namespace krum::forms
