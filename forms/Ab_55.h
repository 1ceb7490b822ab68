#pragma once
// The magnifier: a modal window showing a square of the map enlarged 1.4 times.

#include <QDialog>
#include <QImage>

class QPushButton;

namespace krum::platform {
class PictureControl;
} // namespace krum::platform

class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox(const QIcon& icon, QWidget* parent = nullptr);

    // The 346 x 346 picture of ImageAb, refilled before every showing.
    QImage& picture();

    krum::platform::PictureControl* ImageAb = nullptr;
    QPushButton* OKButton = nullptr;
};
