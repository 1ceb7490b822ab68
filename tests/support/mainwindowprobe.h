// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window as tests and benchmarks reach it. Its controls are found by objectName, as
// Qt's autotests find them, and driven as the user drives them, or through the very signals
// they send the window (a list's userChose, a press on the map). MainWindowProbe, the window's
// friend, holds the little that no control reaches: two handlers that only other handlers
// call, the map picture and its drawing surface, and the windows the main window opens.

#include "listbox.h"
#include "memo.h"
#include "picturecontrol.h"
#include "scrollbox.h"
#include "sd_55.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QTimer>

#include <cstdint>

namespace krumtest {

// The window's child of that name and type; a missing one ends the test program at once, since
// every later step would only report a null pointer.
template <class T> T* childNamed(const QObject& window, const char* name) {
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    if (!child) qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return child;
}

// Every control of a complete main window, looked up once by its name.
struct MainControls {
    explicit MainControls(const QObject& window) : w(window) {}
    template <class T> T* find(const char* name) { return childNamed<T>(w, name); }
    const QObject& w;

    QLabel* Panel1 = find<QLabel>("Panel1");
    QPushButton* Button1 = find<QPushButton>("Button1");
    QPushButton* Button2 = find<QPushButton>("Button2");
    QPushButton* Button3 = find<QPushButton>("Button3");
    QPushButton* Button4 = find<QPushButton>("Button4");
    QPushButton* Button5 = find<QPushButton>("Button5");
    QLabel* Panel2 = find<QLabel>("Panel2");
    QLabel* Panel4 = find<QLabel>("Panel4");
    krum::platform::PictureControl* Image4 = find<krum::platform::PictureControl>("Image4");
    krum::platform::PictureControl* Image5 = find<krum::platform::PictureControl>("Image5");
    krum::platform::ScrollBox* ScrollBox1 = find<krum::platform::ScrollBox>("ScrollBox1");
    krum::platform::PictureControl* Image1 = find<krum::platform::PictureControl>("Image1");
    QLabel* Panel3 = find<QLabel>("Panel3");
    QLabel* Label1 = find<QLabel>("Label1");
    krum::platform::PictureControl* Image2 = find<krum::platform::PictureControl>("Image2");
    krum::platform::Memo* Memo1 = find<krum::platform::Memo>("Memo1");
    QLabel* Label3 = find<QLabel>("Label3");
    QGroupBox* GroupBox1 = find<QGroupBox>("GroupBox1");
    QLabel* Label2 = find<QLabel>("Label2");
    QLabel* Label4 = find<QLabel>("Label4");
    QPushButton* BitBtnL = find<QPushButton>("BitBtnL");
    QPushButton* BitBtnUp = find<QPushButton>("BitBtnUp");
    QPushButton* BitBtnRi = find<QPushButton>("BitBtnRi");
    QPushButton* BitBtnDown = find<QPushButton>("BitBtnDown");
    QPushButton* But_1000 = find<QPushButton>("But_1000");
    QPushButton* But_500 = find<QPushButton>("But_500");
    QPushButton* But1_1 = find<QPushButton>("But1_1");
    QPushButton* But1_15 = find<QPushButton>("But1_15");
    QGroupBox* GroupOrg = find<QGroupBox>("GroupOrg");
    QPushButton* ButAdm = find<QPushButton>("ButAdm");
    QPushButton* ButKom = find<QPushButton>("ButKom");
    QGroupBox* GroupFind = find<QGroupBox>("GroupFind");
    QPushButton* ButStreet = find<QPushButton>("ButStreet");
    QGroupBox* GroupBox2 = find<QGroupBox>("GroupBox2");
    krum::platform::PictureControl* Image3 = find<krum::platform::PictureControl>("Image3");
    krum::platform::ListBox* ListBox1 = find<krum::platform::ListBox>("ListBox1");
    krum::platform::ListBox* ListBox2 = find<krum::platform::ListBox>("ListBox2");
    krum::platform::ListBox* ListBox3 = find<krum::platform::ListBox>("ListBox3");
    QLineEdit* Edit1 = find<QLineEdit>("Edit1");
    QLineEdit* Edit2 = find<QLineEdit>("Edit2");
    krum::platform::Memo* Memo2 = find<krum::platform::Memo>("Memo2");
    QTimer* Timer1 = find<QTimer>("Timer1");
    QTimer* Timer2 = find<QTimer>("Timer2");
    QTimer* Timer3 = find<QTimer>("Timer3");
};

// What the list sends the window when the user has chosen its current item (tests/platform
// checks when it sends it); row -1 leaves the selection as it is.
inline void userChoice(krum::platform::ListBox* list, int row = -1) {
    if (row >= 0) list->setItemIndex(row);
    emit list->userChose();
}

// One tick of a timer, run at once: what its timeout runs when it elapses.
inline void tick(QTimer* timer) {
    QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection);
}

// A press on the map control at (x, y) in its own coordinates, as the control reports it.
inline void pressMap(krum::platform::PictureControl* image, int x, int y,
                     Qt::MouseButton button = Qt::LeftButton,
                     Qt::KeyboardModifiers shift = Qt::NoModifier) {
    emit image->mousePressed(button, shift, QPoint(x, y));
}

// A text box's change event over the text it holds, as setting a different text would run it.
inline void textChange(QLineEdit* edit) {
    emit edit->textChanged(edit->text());
}

} // namespace krumtest

// The window's friend for tests: what no control reaches.
struct MainWindowProbe {
    // The map picture and the canvas the window draws the highlights with.
    static QImage& mapPicture(TSDIAppForm& w) { return w.mapPicture(); }
    static krum::platform::Canvas& mapCanvas(TSDIAppForm& w) { return w.mapCanvas(); }
    static const QImage& printEmblem(const TSDIAppForm& w) { return w.printEmblem(); }
    static TAboutBox1* aboutWindow(const TSDIAppForm& w) { return w.AboutBox1; }
    static TAboutBox2* referenceTextWindow(const TSDIAppForm& w) { return w.AboutBox2; }
    // Handlers that only other handlers call: both highlights stopped, and the street hit test
    // at a map point alone.
    static void ListBox1Clear(TSDIAppForm& w) { w.ListBox1Clear(nullptr); }
    static void Stroi(TSDIAppForm& w, int x, int y) {
        w.Stroi(std::int16_t(x), std::int16_t(y), nullptr);
    }
};
