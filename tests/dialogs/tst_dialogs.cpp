// SPDX-License-Identifier: GPL-3.0-or-later
// The splash, about, notice and reference text windows, and the main window's handlers that
// show the reference texts and the about window.

#include "modal.h"

#include "formfixture.h"

#include "Ab_1.h"
#include "Ab_55.h"
#include "Ab_551.h"
#include "Ab_552.h"
#include "Ab_pojel.h"
#include "builtinpicture.h"
#include "errorbox.h"
#include "frameplacement.h"
#include "memo.h"
#include "picturecontrol.h"
#include "picturefiles.h"

#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include <memory>

using krum::platform::Memo;

namespace {

std::unique_ptr<krum::forms::InfoDialog> makeWindow(const QString& name) {
    if (name == "AboutBox") return std::make_unique<TAboutBox>(QIcon());
    if (name == "AboutBox1") return std::make_unique<TAboutBox1>();
    if (name == "AboutBox2") return std::make_unique<TAboutBox2>();
    if (name == "AboutBox3") return std::make_unique<TAboutBox3>();
    if (name == "AboutBox4") return std::make_unique<TAboutBox4>();
    qFatal("no window %s", qPrintable(name));
}

// Null when the window has no such button yet, as with a deferred window before its completion.
// The frames and deferred tests check for that; closing() clicks the result directly.
QPushButton* okOf(QWidget* w) {
    return w->findChild<QPushButton*>(QStringLiteral("OKButton"));
}

// value() is taken without a check, so the text must consist of characters that Windows-1251 can
// hold.
QByteArray cp1251(const QString& text) {
    return QByteArray::fromStdString(krum::encodeCp1251(text.toStdU16String()).value());
}

// One error message as the hook received it, kept so that a test can compare both its caption and
// its text.
struct Box {
    QString caption, text;
};

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void frames_data();
    void frames();
    void closing_data();
    void closing();
    void picturesAreTheBuiltInOnes_data();
    void picturesAreTheBuiltInOnes();
    void splashPicture();
    void noticeLayout();

    void aboutDoubleClicks();
    void aboutKeepsItsPictureAcrossOpenings();
    void aboutSpotNeedsADoubleClick();
    void aboutButtonShowsTheWindow();

    void referenceText_data();
    void referenceText();
    void referenceTextMissing();
    void secondTextReplacesFirst();
    void fileReadAnewAtEveryPress();
    void textTooLargeForTheMemo();
    void firstLineInView();

  private:
    QList<Box> boxes_;
};

void TestDialogs::init() {
    boxes_.clear();
    krum::platform::setErrorBoxHook([this](const QString& caption, const QString& text) {
        boxes_.append({caption, text});
    });
}

void TestDialogs::cleanup() {
    // An empty function removes the hook. Qt Test calls cleanup() after a failed check too, so a
    // failing test does not leave its hook behind.
    krum::platform::setErrorBoxHook({});
}

// --- The frames ----------------------------------------------------------------------------

void TestDialogs::frames_data() {
    // The client column is the window's size without its frame, and ok is the button's rectangle
    // in the window's own coordinates.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QRect>("ok");
    // The blank at the end of this caption counts: the caption is compared character for
    // character.
    QTest::newRow("splash") << "AboutBox3" << QStringLiteral("Электронная карта города Крумь ")
                            << QSize(776, 584) << QRect(588, 41, 131, 25);
    QTest::newRow("about") << "AboutBox1" << QStringLiteral("Электронная карта города КРУМЬ")
                           << QSize(367, 298) << QRect(143, 275, 74, 22);
    QTest::newRow("reference text")
        << "AboutBox2" << QStringLiteral("СПРАВКА") << QSize(473, 260) << QRect(197, 234, 75, 25);
    QTest::newRow("notice") << "AboutBox4" << QStringLiteral("Внимание") << QSize(298, 213)
                            << QRect(9, 180, 280, 25);
    QTest::newRow("magnifier") << "AboutBox" << QStringLiteral("УВЕЛИЧЕНИЕ") << QSize(362, 390)
                               << QRect(1, 364, 361, 25);
}

void TestDialogs::frames() {
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QSize, client);
    QFETCH(QRect, ok);

    const auto w = makeWindow(name);
    QCOMPARE(w->objectName(), name);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->size(), client);
    QCOMPARE(w->minimumSize(), client); // a dialog frame: fixed size
    QCOMPARE(w->maximumSize(), client);
    const Qt::WindowFlags flags = w->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                       Qt::WindowContextHelpButtonHint)));
    QCOMPARE(w->font().pixelSize(), 11);

    QPushButton* button = okOf(w.get());
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("OK"));
    QCOMPARE(button->geometry(), ok);
    QVERIFY(button->isDefault());

    // Opened: centred on the screen (up to the frame, unknown before the first showing), the
    // OK button holding the focus; and the frame comes to rest centred, at every opening.
    QRect where;
    QWidget* focused = nullptr;
    QList<QRect> frames;
    int looks = 0;
    modal::Watcher watch([&](QWidget* shown) {
        if (looks++ == 0) {
            where = shown->geometry();
            focused = shown->focusWidget();
        }
        // Looked at again and again (every few milliseconds, two seconds at most) until the
        // frame has come to rest where it belongs; under X11 the window manager frames it.
        const QRect area = shown->screen()->availableGeometry();
        const QMargins margins = krum::platform::frameMargins(shown);
        const QRect frame = shown->geometry().marginsAdded(margins);
        const bool framed = QGuiApplication::platformName() != "xcb" || !margins.isNull();
        const bool centred = framed && qAbs(frame.center().x() - area.center().x()) <= 1 &&
                             qAbs(frame.center().y() - area.center().y()) <= 1;
        if (!centred && looks < 400) return;
        frames << frame;
        looks = 0;
        static_cast<QDialog*>(shown)->accept();
    });
    w->exec();
    w->exec(); // at once: the window manager may not yet have let go of the window
    QCOMPARE(frames.size(), 2);
    QCOMPARE(frames[1], frames[0]);
    const QRect area = w->screen()->availableGeometry();
    QVERIFY2(qAbs(frames[0].center().x() - area.center().x()) <= 1 &&
                 qAbs(frames[0].center().y() - area.center().y()) <= 1,
             qPrintable(QStringLiteral("frame centre %1,%2")
                            .arg(frames[0].center().x())
                            .arg(frames[0].center().y())));
    QCOMPARE(focused, button);
    // Where the window stands before a manager frames it; under X11 the toolkit may report a
    // place inside the new frame for a moment while the manager takes the window in.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) return;
    const QRect screen = w->screen()->availableGeometry();
    QVERIFY2(
        qAbs(where.center().x() - screen.center().x()) <= 4 &&
            qAbs(where.center().y() - screen.center().y()) <= 16,
        qPrintable(QStringLiteral("centre %1,%2").arg(where.center().x()).arg(where.center().y())));
}

void TestDialogs::closing_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("how");
    // Five windows and three ways make fifteen rows; the memo row below is added by hand because
    // only AboutBox2 is tested with a memo.
    for (const char* name : {"AboutBox", "AboutBox1", "AboutBox2", "AboutBox3", "AboutBox4"})
        for (const char* how : {"Enter", "OK", "close command"})
            QTest::addRow("%s, %s", name, how)
                << QString::fromLatin1(name) << QString::fromLatin1(how);
    // The memo takes the focus on a click; Enter there still presses "OK".
    QTest::newRow("AboutBox2, Enter in the memo") << "AboutBox2"
                                                  << "Enter in the memo";
}

void TestDialogs::closing() {
    QFETCH(QString, name);
    QFETCH(QString, how);

    const auto w = makeWindow(name);
    modal::Watcher watch([&](QWidget* shown) {
        if (how == "Enter") {
            // The key goes to whatever holds the focus when the window opens, so this row also
            // depends on the initial focus being set.
            QTest::keyClick(shown->focusWidget(), Qt::Key_Return);
        } else if (how == "Enter in the memo") {
            auto* memo = shown->findChild<Memo*>(QStringLiteral("Memo1"));
            // The focus is moved off the button first, so the key reaches "OK" only if the memo
            // lets Return through to the window's default button.
            memo->setFocus();
            QTest::keyClick(memo, Qt::Key_Return);
        } else if (how == "OK") {
            QTest::mouseClick(okOf(shown), Qt::LeftButton);
        } else {
            // A plain QDialog answers close() with Rejected. These windows must answer Accepted,
            // which the check on result below establishes.
            shown->close();
        }
    });
    const int result = w->exec();
    // One look means that the first action ended the window. This must be compared before the
    // second exec() below, during which this watcher is still running and would count again.
    QCOMPARE(watch.seen(), 1);
    QCOMPARE(result, int(QDialog::Accepted)); // every way ends it as "OK" does
    QVERIFY(!w->isVisible());
    // Ended from inside, it keeps its native window: the next showing needs no new one.
    if (how != "close command") {
        // internalWinId() gives 0 when there is no native window and does not create one. winId()
        // would create it on the spot and so make the check pointless.
        const WId id = w->internalWinId();
        QVERIFY(id);
        modal::Watcher again(
            [&](QWidget* shown) { QTest::mouseClick(okOf(shown), Qt::LeftButton); });
        w->exec();
        QCOMPARE(w->internalWinId(), id);
    }
}

void TestDialogs::picturesAreTheBuiltInOnes_data() {
    namespace pictures = krum::pictures;
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("resource");
    // Each row names the window, the object name of the picture control in it, and the resource
    // path it must show. Image1 and Image2 occur in several windows, so a control is only
    // identified together with its window.
    QTest::newRow("map") << "SDIAppForm"
                         << "Image1" << pictures::kMap;
    QTest::newRow("side-panel emblem") << "SDIAppForm"
                                       << "Image2" << pictures::kEmblem32;
    QTest::newRow("sponsor") << "SDIAppForm"
                             << "Image3" << pictures::kSponsor;
    QTest::newRow("print emblem") << "SDIAppForm"
                                  << "Image5" << pictures::kPrintEmblem;
    QTest::newRow("magnifier") << "AboutBox"
                               << "ImageAb" << pictures::kMagnifier;
    QTest::newRow("about") << "AboutBox1"
                           << "Image1" << pictures::kAbout;
    QTest::newRow("credits") << "AboutBox1"
                             << "Image2" << pictures::kCredits;
    QTest::newRow("splash") << "AboutBox3"
                            << "Image1" << pictures::kSplash;
    QTest::newRow("notice") << "AboutBox4"
                            << "Image1" << pictures::kNotice;
}

// Each window shows the very picture built in for it, and none it asks for is missing: a renamed
// or swapped path would otherwise leave a grey stand-in that nothing notices.
void TestDialogs::picturesAreTheBuiltInOnes() {
    QFETCH(QString, window);
    QFETCH(QString, control);
    QFETCH(QString, resource);
    // The database and the state are declared before the form that is given them, so they are
    // destroyed after it.
    krum::MapDatabase db;
    krum::SharedState state;
    TSDIAppForm form(db, state);
    // The main window's pictures and the magnifier's are looked up in the form itself, the latter
    // in the AboutBox dialog that is a child of the form. Only the remaining windows are made
    // separately.
    std::unique_ptr<QDialog> dialog =
        window.startsWith("SDI") || window == "AboutBox" ? nullptr : makeWindow(window);
    QWidget* owner = dialog ? static_cast<QWidget*>(dialog.get()) : &form;
    if (window == "AboutBox") owner = form.findChild<QDialog*>(window);
    QVERIFY(owner);
    QCOMPARE(owner->objectName(), window);
    const auto* shown = owner->findChild<krum::platform::PictureControl*>(control);
    QVERIFY(shown && shown->picture());
    // The built-in picture is brought to RGB32 so that the comparison below is about pixels and
    // does not fail over a different storage format or an alpha channel.
    const QImage expected = QImage(resource).convertToFormat(QImage::Format_RGB32);
    // A path that loads nothing gives a null image. It is caught here, before it could be compared
    // with anything.
    QVERIFY(!expected.isNull());
    QVERIFY(*shown->picture() == expected);
    // The list covers more than the row's own picture: one missing anywhere in the form just built
    // fails the row too.
    QCOMPARE(krum::pictures::missing(), QStringList());
}

void TestDialogs::splashPicture() {
    TAboutBox3 splash;
    QCOMPARE(splash.Image1->geometry(), QRect(0, 0, 776, 584));
    QCOMPARE(splash.Image1->placement(), krum::platform::PictureControl::Placement::Centre);
    // The margin follows from the two sizes: (776 - 768) / 2 = 4 across and (584 - 576) / 2 = 4
    // down.
    QCOMPARE(splash.Image1->picture()->size(), QSize(768, 576)); // a 4-pixel margin all round
    // The button lies over the picture.
    QVERIFY(splash.OKButton->geometry().intersects(QRect(4, 4, 768, 576)));
}

void TestDialogs::noticeLayout() {
    TAboutBox4 notice;
    QCOMPARE(notice.Panel1->geometry(), QRect(8, 8, 281, 161));
    QCOMPARE(notice.Panel1->frameWidth(), 2); // two bevels of one pixel
    QCOMPARE(notice.Image1->parentWidget(), notice.Panel1);
    // Counted from the panel, not the window. Across, 5 + 270 = 275 of 281 pixels are used, and
    // down, 6 + 150 = 156 of 161, so the picture stays clear of the two-pixel frame on every side.
    QCOMPARE(notice.Image1->geometry(), QRect(5, 6, 270, 150));
    QCOMPARE(notice.Image1->picture()->size(), QSize(270, 150));
}

// --- The about window ----------------------------------------------------------------------

void TestDialogs::aboutDoubleClicks() {
    TAboutBox1 about;
    QCOMPARE(about.Panel1->geometry(), QRect(3, 7, 360, 260));
    // The panel's inside is its size less two pixels of frame on each side: 360 - 4 = 356 and 260
    // - 4 = 256, exactly the size of the picture in Image1.
    QCOMPARE(about.Panel1->contentsRect(), QRect(2, 2, 356, 256));
    QCOMPARE(about.Image3->geometry(), QRect(2, 280, 11, 10));
    QCOMPARE(about.Image1->picture()->size(), QSize(356, 256));
    QCOMPARE(about.Image2->picture()->size(), QSize(346, 246));

    // The state expected after a number of double-clicks: which picture is not hidden, and where
    // the credits control lies in the panel.
    struct Step {
        bool image1, image2;
        QRect image2Bounds;
    };
    // The credits control does not return to its first size. It starts at 346 x 246 and is 10 x 10
    // whenever it has been put away again, so the third entry differs from the first.
    const QList<Step> steps{
        {true, false, {2, 2, 346, 246}}, // as created
        {false, true, {2, 2, 356, 256}}, // credits: filling the frame's inside
        {true, false, {2, 2, 10, 10}},   // back: sizing and alignment off, 10 x 10
        {false, true, {2, 2, 356, 256}}, // credits again
        {true, false, {2, 2, 10, 10}},
    };
    for (int i = 0; i < steps.size(); ++i) {
        // Nothing is clicked before the first entry, which checks the window as created. Four
        // double-clicks follow, and the loop ends with the credits hidden.
        if (i > 0) QTest::mouseDClick(about.Image3, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(!about.Image1->isHidden(), steps[i].image1);
        QCOMPARE(!about.Image2->isHidden(), steps[i].image2);
        QCOMPARE(about.Image2->geometry(), steps[i].image2Bounds);
    }

    // The credits sit at the control's top left; the frame shows in the band right and below.
    QTest::mouseDClick(about.Image3, Qt::LeftButton, {}, QPoint(5, 5));
    // A plain picture of the credits' size, in a colour chosen for the test, replaces the real one
    // so that its edge can be found by reading single pixels.
    QImage credits(346, 246, QImage::Format_RGB32);
    credits.fill(QColor(10, 200, 30));
    about.Image2->setOwnPicture(credits);
    const QImage shot = about.Panel1->grab().toImage();
    // The picture starts at 2,2 in the panel, so its last pixel is at 2 + 345, 2 + 245.
    QCOMPARE(QColor(shot.pixel(2 + 345, 2 + 245)), QColor(10, 200, 30));
    const QColor band = about.Panel1->palette().color(QPalette::Window);
    // Offset 350 lies past the picture's last column, 345, but still inside the 356-pixel control,
    // so the panel's background must show there. The next check does the same below the last row,
    // 245.
    QCOMPARE(QColor(shot.pixel(2 + 350, 2 + 100)), band);
    QCOMPARE(QColor(shot.pixel(2 + 100, 2 + 250)), band);
}

void TestDialogs::aboutKeepsItsPictureAcrossOpenings() {
    TAboutBox1 about;
    QList<bool> creditsAtOpening;
    modal::Watcher watch([&](QWidget* shown) {
        // Noted before the double-click, so the list holds what each opening starts with: the map
        // side first, then the credits left by the first opening.
        creditsAtOpening << !about.Image2->isHidden();
        if (creditsAtOpening.size() == 1)
            QTest::mouseDClick(about.Image3, Qt::LeftButton, {}, QPoint(5, 5));
        static_cast<QDialog*>(shown)->accept();
    });
    about.exec(); // switches to the credits, then closes
    about.exec();
    QCOMPARE(creditsAtOpening, (QList<bool>{false, true}));
}

void TestDialogs::aboutSpotNeedsADoubleClick() {
    TAboutBox1 about;
    auto* spot = about.findChild<QWidget*>(QStringLiteral("Image3"));
    QTest::mouseClick(spot, Qt::LeftButton, {}, QPoint(5, 5));
    // Only the left button's double-click swaps the pictures.
    QTest::mouseDClick(spot, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mouseDClick(spot, Qt::MiddleButton, {}, QPoint(5, 5));
    QTest::mouseDClick(about.Image1, Qt::LeftButton, {}, QPoint(5, 5));
    // The point 300,1 is on the panel's two-pixel top edge, outside both pictures.
    QTest::mouseDClick(about.Panel1, Qt::LeftButton, {}, QPoint(300, 1));
    // The point 30,285 is bare window: right of the spot, which ends at x = 12, below the panel,
    // which ends at y = 266, and left of the button.
    QTest::mouseDClick(&about, Qt::LeftButton, {}, QPoint(30, 285));
    QVERIFY(!about.Image1->isHidden());
    QVERIFY(about.Image2->isHidden());
}

void TestDialogs::aboutButtonShowsTheWindow() {
    fixture::Form f;
    TAboutBox1 about;
    f.form->setInfoWindows(&about, nullptr);
    QString shownName;
    // The watcher has to exist before the click, because click() returns only after the modal
    // window has been closed.
    modal::Watcher watch([&](QWidget* shown) {
        shownName = shown->objectName();
        static_cast<QDialog*>(shown)->accept();
    });
    f.ui.Button2->click();
    QCOMPARE(watch.seen(), 1);
    QCOMPARE(shownName, QStringLiteral("AboutBox1"));
}

// --- Reference texts -----------------------------------------------------------------------

namespace {

// A main window with the reference text window, its data directory in a temporary one.
struct ReferenceFixture {
    // Declared first and so destroyed last: the directory and its files are there as long as the
    // form and the window are.
    QTemporaryDir dir;
    fixture::Form f;
    TAboutBox2 box;

    ReferenceFixture() {
        // QTemporaryDir::path() ends without a slash, so one is added.
        f.state.ExeDir = dir.path().toStdString() + "/";
        f.form->setInfoWindows(nullptr, &box);
    }
    void write(const char* name, const QByteArray& bytes) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        // WriteOnly empties an existing file, so writing the same name again replaces the text. A
        // failed check here leaves only this helper; the test is marked as failed but runs on.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    void remove(const char* name) { QFile::remove(dir.filePath(QString::fromLatin1(name))); }

    // Presses the button; the lines in the window while it is shown, or nothing when it is not.
    std::optional<QStringList> press(QPushButton* button) {
        // Stays empty unless the watcher sees a window. This keeps "not shown" apart from "shown
        // with no lines", which is an empty list.
        std::optional<QStringList> shown;
        modal::Watcher watch([&](QWidget* w) {
            shown = box.Memo1->lines();
            static_cast<QDialog*>(w)->accept();
        });
        button->click();
        return shown;
    }
};

} // namespace

void TestDialogs::referenceText_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    // An empty file is no error: the window must still open, with no lines in it.
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("last line without a line end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty lines kept") << QByteArray("\r\n\r\nz\r\n") << QStringList{"", "", "z"};
    // The 45 characters past the 255th are dropped. They do not become a line of their own.
    QTest::newRow("300-character line: its first 255, then the next line")
        << QByteArray(300, 'x') + "\r\nnext\r\n"
        << QStringList{QString(255, 'x'), "next"};
    // The literal is split after \x1A because the c that follows is itself a hexadecimal digit and
    // would be read as part of the escape.
    QTest::newRow("nothing after 0x1A") << QByteArray("a\r\nb\x1A"
                                                      "c\r\nd\r\n")
                                        << QStringList{"a", "b"};
    // A line feed that no carriage return came before is a character of its line.
    QTest::newRow("a bare line feed stays inside its line")
        << QByteArray("a\nb\r\nc") << QStringList{QStringLiteral("a b"), "c"};
    QTest::newRow("Windows-1251") << cp1251(QStringLiteral("Город Крумь\r\nтел. 2-12-85"))
                                  << QStringList{QStringLiteral("Город Крумь"),
                                                 QStringLiteral("тел. 2-12-85")};
}

void TestDialogs::referenceText() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    for (auto [file, button] : {std::pair{"00001106.gk", 1}, std::pair{"00001107.gk", 5}}) {
        ReferenceFixture r;
        r.write(file, bytes);
        const auto shown = r.press(button == 1 ? r.f.ui.Button1 : r.f.ui.Button5);
        QVERIFY2(shown, file);
        QCOMPARE(*shown, lines);
        QCOMPARE(r.box.Memo1->lines(), lines); // kept until the next press
        QVERIFY(boxes_.isEmpty());
        // Each line a paragraph of its own; a short one lays out on one line.
        const QTextDocument* doc = r.box.Memo1->document();
        for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
            if (b.length() < 40) QVERIFY2(b.layout()->lineCount() == 1, qPrintable(b.text()));
    }
}

void TestDialogs::referenceTextMissing() {
    ReferenceFixture r;
    r.write("00001106.gk", "history\r\n");
    r.box.Memo1->appendLine(QStringLiteral("left over"));

    QCOMPARE(r.press(r.f.ui.Button5), std::nullopt); // "Телефоны": not shown
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].caption, QStringLiteral("КРУМЬ'96"));
    QCOMPARE(boxes_[0].text, QStringLiteral("File not found."));
    QCOMPARE(r.box.Memo1->lineCount(), 0); // cleared before the file was opened

    // The program goes on, and the other text still opens.
    QCOMPARE(r.press(r.f.ui.Button1), QStringList{"history"});
    QCOMPARE(boxes_.size(), 1);
}

// The second text is shorter than the first, so any line left over from the first would show up in
// the comparison.
void TestDialogs::secondTextReplacesFirst() {
    ReferenceFixture r;
    r.write("00001106.gk", "one\r\ntwo\r\nthree\r\n");
    r.write("00001107.gk", "2-12-85\r\n");
    QCOMPARE(r.press(r.f.ui.Button1), (QStringList{"one", "two", "three"}));
    QCOMPARE(r.press(r.f.ui.Button5), QStringList{"2-12-85"});
}

void TestDialogs::fileReadAnewAtEveryPress() {
    ReferenceFixture r;
    r.write("00001107.gk", "old\r\n");
    QCOMPARE(r.press(r.f.ui.Button5), QStringList{"old"});
    r.write("00001107.gk", "new\r\nlist\r\n");
    QCOMPARE(r.press(r.f.ui.Button5), (QStringList{"new", "list"}));
    r.remove("00001107.gk");
    QCOMPARE(r.press(r.f.ui.Button5), std::nullopt);
    QCOMPARE(boxes_.size(), 1);
    r.write("00001107.gk", "back\r\n");
    QCOMPARE(r.press(r.f.ui.Button5), QStringList{"back"});
}

void TestDialogs::textTooLargeForTheMemo() {
    ReferenceFixture r;
    const int capacity = TAboutBox2::kMemoLineCapacity;
    QByteArray text;
    for (int i = 1; i <= capacity + 1; ++i)
        text += QByteArray::number(i) + "\r\n";
    r.write("00001106.gk", text);

    QCOMPARE(r.press(r.f.ui.Button1), std::nullopt);
    QCOMPARE(boxes_.size(), 1);
    QCOMPARE(boxes_[0].caption, QStringLiteral("КРУМЬ'96"));
    QCOMPARE(boxes_[0].text, QStringLiteral("Unable to insert a line."));
    // The lines read until then stay.
    QCOMPARE(r.box.Memo1->lineCount(), capacity);
    QCOMPARE(r.box.Memo1->lines().last(), QString::number(capacity));

    // Exactly the capacity still fits.
    text.chop(QByteArray::number(capacity + 1).size() + 2);
    r.write("00001106.gk", text);
    const auto shown = r.press(r.f.ui.Button1);
    QVERIFY(shown);
    QCOMPARE(shown->size(), capacity);
}

void TestDialogs::firstLineInView() {
    ReferenceFixture r;
    QByteArray text;
    for (int i = 1; i <= 200; ++i)
        text += "line " + QByteArray::number(i) + "\r\n";
    r.write("00001106.gk", text);

    // Collects the scroll position at each opening, read before the handler scrolls. The second
    // value would not be 0 if the position from the first opening were kept.
    QList<int> atOpening;
    modal::Watcher watch([&](QWidget* w) {
        QScrollBar* bar = r.box.Memo1->verticalScrollBar();
        atOpening << bar->value();
        QVERIFY(bar->maximum() > 0);   // the text is longer than the window
        bar->setValue(bar->maximum()); // the reader scrolls to the end
        static_cast<QDialog*>(w)->accept();
    });
    r.f.ui.Button1->click();
    r.f.ui.Button1->click();
    QCOMPARE(atOpening, (QList<int>{0, 0}));
    // The text cursor must be at the start as well, since a cursor further down could pull the
    // view after it.
    QCOMPARE(r.box.Memo1->textCursor().position(), 0);
}

// Makes the QApplication that the widgets need and runs the tests. The .moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
