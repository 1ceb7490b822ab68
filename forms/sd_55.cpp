// SPDX-License-Identifier: GPL-3.0-or-later
// The main window.
//
// Sections:
//   1. Pictures and fonts        the built-in pictures, the window's faces
//   2. Construction              controls with their geometry, events, initial state
//   3. Regions                   the aligned panels on every resize, the shared area's
//                                arrangements
//   4. Exit                      Button4Click
//   5. Zoom and scrolling        the four scale handlers, the four arrows
//   6. Blinking and clock        Timer1Timer, Timer2Timer (drawn by MapHighlights),
//                                ListBox1Clear, Timer3Timer
//
// Presses on the map live in sd_55_pointing.cpp, the directories in sd_55_directories.cpp,
// the reference texts, the about window and printing in sd_55_info.cpp.

#include "sd_55.h"

#include "Ab_55.h"
#include "Ab_552.h"
#include "accessiblerole.h"
#include "backgroundpicture.h"
#include "builtinpicture.h"
#include "canvas.h"
#include "categories.h"
#include "conveniences.h"
#include "fonts.h"
#include "frameplacement.h"
#include "groupbox.h"
#include "listbox.h"
#include "memo.h"
#include "picturecontrol.h"
#include "picturefiles.h"
#include "scales.h"
#include "scrollbox.h"
#include "services.h"
#include "textcontrols.h"
#include "view.h"

#include <QApplication>
#include <QBitmap>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <initializer_list>

using krum::forms::kScales;
using krum::forms::Scale;
using krum::forms::setAccessibleRole;
using krum::platform::GroupBox;
using krum::platform::ListBox;
using krum::platform::Memo;
using krum::platform::PictureControl;
using krum::platform::ScrollBox;

// ---------------------------------------------------------------------------------------------
// 1. Pictures and fonts
// ---------------------------------------------------------------------------------------------

namespace {

// Left edge of the clock label inside Panel3. It is both the starting place and the rightmost one:
// Timer3Timer() moves the label left of it when the time text is wide, and back to it when the
// text fits again.
constexpr int kClockLeft = 189;
// Position and size of the window when it is not maximised. The constructor uses it twice: first
// as plain geometry, then, at the first restore, as the outer bounds from which the frame's
// margins are taken off.
constexpr QRect kNormalBounds(521, 22, 383, 733);

// A 16 x 16 arrow picture whose bottom left colour is transparent. High-density screens get each
// pixel repeated, since a smooth scale would blur the arrow.
QIcon arrowIcon(const char* path) {
    const QImage picture = krum::pictures::load(path);
    // Read before scaling. The fast transformation repeats pixels without mixing them, so the same
    // exact colour can be looked up in every enlarged copy; blended edge colours would escape the
    // mask.
    const QRgb transparent = picture.pixel(0, picture.height() - 1);
    QIcon icon;
    // Three pixmaps of 16, 32 and 48 pixels a side for a 16-pixel picture. Qt picks the one that
    // suits the screen's pixel ratio.
    for (const int ratio : {1, 2, 3}) {
        const QImage repeated =
            picture.scaled(picture.size() * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        QPixmap pixmap = QPixmap::fromImage(repeated);
        // Pixels equal to the key colour become the see-through ones. The mask is built from the
        // repeated image because setMask() needs a mask of the pixmap's own size in device pixels.
        pixmap.setMask(
            QBitmap::fromImage(repeated.createMaskFromColor(transparent, Qt::MaskInColor)));
        // With the ratio set, all three pixmaps measure 16 x 16 in logical pixels, so the icon
        // keeps its place on the button whichever is used.
        pixmap.setDevicePixelRatio(ratio);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// Sizes here and in timesCyr() are pixels, not points, like the control rectangles below. A point
// size would follow the screen's resolution and could outgrow those fixed rectangles.
QFont arialCyr(int pixels, bool bold = false) {
    return krum::platform::pixelFont(QStringLiteral("Arial Cyr"), pixels, bold);
}
QFont timesCyr(int pixels, bool bold = false) {
    return krum::platform::pixelFont(QStringLiteral("Times New Roman Cyr"), pixels, bold);
}

// Sets both text roles, since labels paint with WindowText and entry fields with Text. It starts
// from the widget's current palette, so the other colours stay as they are.
void setTextColor(QWidget* w, const QColor& color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    pal.setColor(QPalette::Text, color);
    w->setPalette(pal);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// 2. Construction
// ---------------------------------------------------------------------------------------------

TSDIAppForm::TSDIAppForm(krum::MapDatabase& db, krum::SharedState& state, QWidget* parent)
    : QWidget(parent), db_(db), state_(state), highlights_(db, state) {
    setObjectName(QStringLiteral("SDIAppForm"));
    krum::forms::setAccessibleRole(this, QAccessible::Window);
    setAccessibleDescription(
        QStringLiteral("Карта города, масштаб и прокрутка, справочники улиц и организаций"));
    setWindowTitle(QStringLiteral("Электронная карта города Крумь"));
    setFont(arialCyr(13));
    setWindowIcon(QIcon(QPixmap::fromImage(krum::pictures::load(krum::pictures::kEmblem64))));
    // Set at once so that there is a size to lay out and to return to even before a frame is
    // known. Here the rectangle counts as the area without the frame; the placement below corrects
    // that later.
    setGeometry(kNormalBounds);
    // Under a window manager the normal bounds are the frame's. The frame is known only once the
    // manager has framed the window, which is first shown maximised: the bounds are applied
    // when it is first restored.
    new krum::platform::FramePlacement(
        this, krum::platform::FramePlacement::When::FirstRestore,
        [](const QMarginsF& frame) { return krum::platform::clientWithin(kNormalBounds, frame); });
    // Kept in a member, unlike the placement above, because showMaximisedFirst() steers it: as a
    // fallback where windows get maximised, and as the actual means of filling the screen where
    // they don't.
    fillingPlacement_ = new krum::platform::FramePlacement(
        this, krum::platform::FramePlacement::When::EveryShowing,
        [this](const QMarginsF& frame) { return krum::platform::fillingScreen(this, frame); });
    AboutBox = new TAboutBox(windowIcon(), this);
    // The order matters from here on. Pictures go into controls that must exist, the timers start
    // in connectEvents() when the highlights already have their pictures, and signals caused by
    // filling the controls come before anything is connected to them.
    createControls();
    loadPictures();
    connectEvents();
    layoutRegions();
    addConveniences();
}

TSDIAppForm::~TSDIAppForm() = default;

// Shows the window filling the screen in one of two ways. Where windows can be maximised the state
// is requested and fillingPlacement_ stands by; otherwise the same placement computes the geometry
// directly, before the window appears.
void TSDIAppForm::showMaximisedFirst() {
    if (krum::platform::maximisesWindows()) {
        // A manager may list the maximised states and still not keep them.
        fillingPlacement_->placeUnlessMaximised();
        return showMaximized();
    }
    // Nobody would maximise it: it is given the screen's area itself, and lays itself out for
    // the size it has. Its native window first, so that the manager is asked for the frame
    // before the window is mapped.
    create();
    fillingPlacement_->place();
    show();
}

// Stores the two windows without becoming their parent here. The text search is added to AboutBox2
// at this point because the constructor, which sets up the conveniences, runs before this window
// is known.
void TSDIAppForm::setInfoWindows(TAboutBox1* about, TAboutBox2* referenceText) {
    AboutBox1 = about;
    AboutBox2 = referenceText;
    if (conveniences_) conveniences_->addTextFind(AboutBox2);
}

// Panel2 takes the red text and Panel4 the blue one. The pairs hold pointers to the arguments, so
// the strings aren't copied for the loop.
void TSDIAppForm::setStatusLines(const QString& red, const QString& blue) {
    for (auto [panel, text] : {std::pair{Panel2, &red}, std::pair{Panel4, &blue}}) {
        // Set before the text. With the label's automatic format, a message containing something
        // like "<b>" could be taken for markup and lose those characters on screen.
        panel->setTextFormat(Qt::PlainText); // a message is text, whatever it looks like
        panel->setText(*text);
    }
}

// Gives access to the one map image that the control shows and the highlights draw on, after
// taking over a map decoded in the background. The reference stays good as long as the window, but
// the image is null if no map could be loaded.
QImage& TSDIAppForm::mapPicture() {
    adoptMapPicture();
    return map_;
}

// Moves a map decoded in the background into map_ and tells whether map_ now holds a picture.
// Calling it again is cheap: once the map is there it returns true at the first test. With no map
// and no background decoding started it returns false and changes nothing.
bool TSDIAppForm::adoptMapPicture() {
    namespace pictures = krum::pictures;
    if (!map_.isNull() || !pictures::backgroundPictureStarted(pictures::kMap))
        return !map_.isNull();
    // A null result doesn't end the attempt: the next line decodes the map again on the spot. If
    // that fails too, map_ stays null and a later call can try once more.
    map_ = pictures::takeBackgroundPicture();
    if (map_.isNull()) map_ = pictures::load(pictures::kMap); // reports it as any picture
    if (map_.isNull()) return false;
    // The address is the one loadPictures() already passed, but the image behind it was null then.
    // Setting it again tells the control that there is now something to show.
    Image1->setPicture(&map_);
    // Lets the control ask for a copy of the map already scaled to a given size. This is set up
    // only here, so a map decoded directly in loadPictures() has no such source.
    Image1->setScaledCopySource([](QSize size) { return pictures::takeBackgroundCopy(size); });
    return true;
}

// Image5 is never shown; it serves as storage for this picture. The dereference relies on
// loadPictures() having filled it, which the constructor does.
const QImage& TSDIAppForm::printEmblem() const {
    return *Image5->picture();
}

namespace {

// Makes a control with the three things each one here needs. The parent owns and deletes it, and
// the rectangle is relative to that parent, so controls inside a panel move along with it.
template <class W> W* make(QWidget* parent, const char* name, QRect geometry) {
    auto* w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(geometry);
    return w;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, QRect geometry) {
    auto* b = make<QPushButton>(parent, name, geometry);
    b->setText(caption);
    return b;
}

QPushButton* makeScaleButton(QWidget* parent, const Scale& scale, QRect geometry) {
    // The object name comes from the scale's entry, and scaleButton() finds the button again by
    // that same name.
    auto* b = button(parent, scale.button, scale.captionText(), geometry);
    b->setAccessibleName(scale.name());
    return b;
}

// What assistive tools read for a control; an empty text leaves Qt's own (caption, tooltip).
// Labels whose text matters (the clock, the scale) keep it as their name, so changes are announced.
void describe(QWidget* w, const QString& name, const QString& description = {}) {
    if (!name.isEmpty()) w->setAccessibleName(name);
    if (!description.isEmpty()) w->setAccessibleDescription(description);
}

QLabel* panel(QWidget* parent, const char* name) {
    // The rectangle is empty because panels are placed by layoutRegions(), which the constructor
    // calls once all controls exist.
    auto* p = make<QLabel>(parent, name, QRect());
    p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    p->setLineWidth(1);
    p->setAlignment(Qt::AlignCenter);
    p->setAutoFillBackground(true);
    return p;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* l = make<QLabel>(parent, name, geometry);
    l->setText(text);
    return l;
}

// Whether the Tab key in a memo types a tab character or goes on to the next control. A named
// choice reads more clearly at the call than a bare true or false.
enum class TabKey { EntersTab, MovesFocus };

Memo* memo(QWidget* parent, const char* name, QRect geometry, TabKey tab) {
    auto* m = make<Memo>(parent, name, geometry);
    m->setFont(arialCyr(12));
    m->setTabChangesFocus(tab == TabKey::MovesFocus);
    m->setCentred(true);
    // Four lines of 14 pixels fill the box inside its frame only without a margin round the
    // text: the fourth line of a card (the fax) would be cut off.
    m->document()->setDocumentMargin(0);
    return m;
}

// Keeps the order of the array, so a row number in the list is also the index of its category. The
// length is passed along because a string_view need not end with a zero byte.
template <std::size_t N> QStringList texts(const std::array<std::string_view, N>& utf8) {
    QStringList list;
    for (const std::string_view text : utf8)
        list << QString::fromUtf8(text.data(), qsizetype(text.size()));
    return list;
}

ListBox* listBox(QWidget* parent, const char* name, QRect geometry, int itemHeight,
                 const QStringList& items = {}) {
    // The row height is fixed in pixels and independent of the font, so callers choose the two to
    // match. Without items the list starts empty, as ListBox1 does.
    auto* l = make<ListBox>(parent, name, geometry);
    l->setItemHeight(itemHeight);
    l->addLines(items);
    return l;
}

} // namespace

// Builds every control at fixed pixel places inside its panel; only the panels and the viewport
// follow the window's size. Among controls with the same parent a later one lies above an earlier
// one, which counts where they overlap: Memo1 has to be raised over the scale group made after it.
void TSDIAppForm::createControls() {
    // Regions; their places follow the window's size (layoutRegions).
    Panel1 = panel(this, "Panel1");
    Panel2 = panel(this, "Panel2");
    Panel2->setFont(arialCyr(12, true));
    setTextColor(Panel2, Qt::red);
    Panel4 = panel(this, "Panel4");
    Panel4->setFont(arialCyr(12, true));
    setTextColor(Panel4, Qt::blue);
    Panel3 = panel(this, "Panel3");
    ScrollBox1 = make<ScrollBox>(this, "ScrollBox1", QRect());
    setAccessibleRole(Panel1, QAccessible::ToolBar);
    describe(Panel1, QStringLiteral("Панель кнопок"));
    setAccessibleRole(Panel4, QAccessible::StatusBar);
    describe(Panel4, {}, QStringLiteral("Верхняя строка сообщений"));
    setAccessibleRole(Panel2, QAccessible::StatusBar);
    describe(Panel2, {}, QStringLiteral("Нижняя строка сообщений"));
    setAccessibleRole(Panel3, QAccessible::Pane);
    describe(Panel3, QStringLiteral("Навигатор"),
             QStringLiteral("Масштаб, прокрутка и справочники"));
    setAccessibleRole(ScrollBox1, QAccessible::Pane);
    describe(ScrollBox1, QStringLiteral("Карта города"),
             QStringLiteral("Щелчок по карте называет улицу или массив, правый щелчок или "
                            "клавиша контекстного меню показывает участок крупнее; перетаскивание "
                            "и стрелки сдвигают карту, колесо мыши прокручивает её, Ctrl+колесо "
                            "меняет масштаб"));

    // Top bar.
    Button1 = button(Panel1, "Button1", QStringLiteral("Историческая справка"), {6, 2, 160, 23});
    Button2 = button(Panel1, "Button2", QStringLiteral("О программе"), {168, 2, 120, 23});
    Button3 = button(Panel1, "Button3", QStringLiteral("Печать"), {290, 2, 120, 23});
    Button5 = button(Panel1, "Button5", QStringLiteral("Телефоны"), {412, 2, 120, 23});
    Button4 = button(Panel1, "Button4", QStringLiteral("Выход"), {534, 2, 120, 23});
    describe(Button1, {}, QStringLiteral("Открыть историческую справку о городе"));
    describe(Button2, {}, QStringLiteral("Сведения о программе"));
    describe(Button3, {}, QStringLiteral("Напечатать видимую часть карты"));
    describe(Button5, {}, QStringLiteral("Открыть список телефонов"));
    describe(Button4, {}, QStringLiteral("Завершить работу с картой"));

    // Status lines: two hidden picture stores.
    Image4 = make<PictureControl>(Panel2, "Image4", {4, 5, 31, 19});
    // Hidden explicitly, so that showing Panel2 doesn't show it too. A hidden control still keeps
    // its picture: Image4 the patch of map under the marker, Image5 the emblem that printEmblem()
    // returns.
    Image4->hide();
    Image5 = make<PictureControl>(Panel2, "Image5", {38, 7, 16, 12});
    Image5->hide();
    setAccessibleRole(Image4, QAccessible::Graphic);
    describe(Image4, QStringLiteral("Участок карты под меткой"));
    setAccessibleRole(Image5, QAccessible::Graphic);
    describe(Image5, QStringLiteral("Эмблема для печати"));

    // Map viewport.
    Image1 = new PictureControl;
    Image1->setObjectName(QStringLiteral("Image1"));
    // The picture is stretched to the control, so a change of scale comes down to giving the
    // control another size. The map image itself is never resized, and drawing on it keeps using
    // map pixels.
    Image1->setPlacement(PictureControl::Placement::Stretch);
    // One screen pixel for each map pixel, the size of the 125 m scale, until applyScale() sets
    // another.
    Image1->setFixedSize(krum::kMapWidth, krum::kMapHeight);
    setAccessibleRole(Image1, QAccessible::Graphic);
    describe(Image1, QStringLiteral("Карта"));
    ScrollBox1->setContent(Image1);

    // Side panel, upper part.
    Label1 = label(Panel3, "Label1", QStringLiteral("НАВИГАТОР"), {48, 2, 99, 17});
    Label1->setFont(timesCyr(15, true));
    Image2 = make<PictureControl>(Panel3, "Image2", {191, 4, 32, 32});
    setAccessibleRole(Image2, QAccessible::Graphic);
    describe(Image2, QStringLiteral("Эмблема города"));
    Memo1 = memo(Panel3, "Memo1", {5, 18, 175, 56}, TabKey::EntersTab);
    describe(Memo1, QStringLiteral("Сведения"),
             QStringLiteral("Что выбрано в справочнике или указано на карте: название, адрес, "
                            "телефон, факс. Tab вводит табуляцию; Ctrl+Tab — к следующему полю"));
    // Blank until Timer3Timer() first writes the time; that method also sets the label's final
    // width and place, so the 24 pixels given here are provisional.
    Label3 = label(Panel3, "Label3", QStringLiteral("        "), {kClockLeft, 50, 24, 12});
    Label3->setFont(arialCyr(9));
    // A name that stays while the time changes; the time is its description (conveniences).
    describe(Label3, QStringLiteral("Часы"));

    GroupBox1 = make<GroupBox>(Panel3, "GroupBox1", {9, 69, 207, 79});
    describe(GroupBox1, QStringLiteral("Масштаб и прокрутка"));
    // The memo reaches 5 pixels into the scale group's top; it stays whole above it.
    Memo1->raise();
    Label2 = label(GroupBox1, "Label2", QStringLiteral("Масштаб"), {99, 15, 55, 16});
    // Holds a single blank, 4 pixels wide, until applyScale() writes the scale's label and widens
    // the control to fit it.
    Label4 = label(GroupBox1, "Label4", QStringLiteral(" "), {160, 15, 4, 16});
    Label4->setFont(arialCyr(13, true));
    setTextColor(Label4, Qt::blue);
    describe(Label4, {}, QStringLiteral("Масштаб карты"));
    // The four arrow buttons have no caption; loadPictures() gives them icons. The names set here
    // are therefore what a screen reader has to go by.
    BitBtnL = button(GroupBox1, "BitBtnL", QString(), {6, 32, 23, 27});
    describe(BitBtnL, QStringLiteral("Влево"));
    BitBtnUp = button(GroupBox1, "BitBtnUp", QString(), {30, 16, 23, 27});
    describe(BitBtnUp, QStringLiteral("Вверх"));
    BitBtnRi = button(GroupBox1, "BitBtnRi", QString(), {54, 32, 23, 27});
    describe(BitBtnRi, QStringLiteral("Вправо"));
    BitBtnDown = button(GroupBox1, "BitBtnDown", QString(), {30, 46, 23, 27});
    describe(BitBtnDown, QStringLiteral("Вниз"));
    // The entries of kScales run from the whole city to the closest view, and the buttons follow
    // them row by row: 1 km and 500 m above, 200 m and 125 m below.
    But_1000 = makeScaleButton(GroupBox1, kScales[0], {98, 34, 35, 17});
    But_500 = makeScaleButton(GroupBox1, kScales[1], {160, 34, 33, 17});
    But1_1 = makeScaleButton(GroupBox1, kScales[2], {98, 58, 35, 17});
    But1_15 = makeScaleButton(GroupBox1, kScales[3], {160, 58, 33, 17});

    GroupOrg = make<GroupBox>(Panel3, "GroupOrg", {9, 147, 208, 47});
    GroupOrg->setTitle(QStringLiteral("Организации"));
    ButAdm = button(GroupOrg, "ButAdm", QStringLiteral("Администр."), {6, 17, 89, 24});
    ButKom = button(GroupOrg, "ButKom", QStringLiteral("Коммерчес."), {112, 17, 89, 24});
    describe(ButAdm, {}, QStringLiteral("Справочник административных организаций"));
    describe(ButKom, {}, QStringLiteral("Справочник коммерческих организаций"));

    GroupFind = make<GroupBox>(Panel3, "GroupFind", {9, 196, 209, 45});
    GroupFind->setTitle(QStringLiteral("Поиск"));
    ButStreet = button(GroupFind, "ButStreet", QStringLiteral("Улицы"), {6, 18, 194, 20});
    describe(ButStreet, {}, QStringLiteral("Справочник улиц с поиском по началу названия"));

    // Side panel, the shared area.
    auto* sponsor = make<GroupBox>(Panel3, "GroupBox2", {9, 244, 209, 217});
    sponsor->setTitle(QStringLiteral("Спонсор выпуска"));
    GroupBox2 = sponsor;
    // Fills the inside of the sponsor box, whatever room its frame and title leave. The picture is
    // centred there at its own size instead of being stretched.
    Image3 = make<PictureControl>(GroupBox2, "Image3", sponsor->clientArea());
    Image3->setPlacement(PictureControl::Placement::Centre);
    setAccessibleRole(Image3, QAccessible::Graphic);
    describe(Image3, QStringLiteral("Реклама спонсора"));
    // ListBox1 and Edit1 serve more than one directory; their names follow it as they are shown.
    ListBox1 = listBox(Panel3, "ListBox1", {5, 247, 218, 135}, 12);
    ListBox1->setFont(arialCyr(9));
    describe(ListBox1, QStringLiteral("Список улиц"));
    // The rows of ListBox2 and ListBox3 are the fixed categories and are entered once, here.
    // ListBox1 starts empty, since it shows streets at one time and organisations at another.
    ListBox2 = listBox(Panel3, "ListBox2", {6, 248, 216, 134}, 16, texts(krum::kOfficeCategories));
    describe(ListBox2, QStringLiteral("Разделы"),
             QStringLiteral("Разделы административных организаций"));
    ListBox3 = listBox(Panel3, "ListBox3", {6, 247, 215, 137}, 15, texts(krum::kFirmCategories));
    ListBox3->setFont(arialCyr(12));
    describe(ListBox3, QStringLiteral("Разделы"),
             QStringLiteral("Разделы коммерческих организаций"));
    // Edit1 and Edit2 lie on the same spot, both at height 385, and the three lists likewise share
    // one area. This works because arrangeSharedArea() never shows two of them that overlap.
    Edit1 = make<QLineEdit>(Panel3, "Edit1", {16, 385, 192, 24});
    describe(Edit1, QStringLiteral("Поиск улицы"));
    Edit2 = make<QLineEdit>(Panel3, "Edit2", {5, 385, 217, 24});
    describe(Edit2, QStringLiteral("Поиск организации"),
             QStringLiteral("Начало названия коммерческой организации"));
    Memo2 = memo(Panel3, "Memo2", {5, 411, 218, 56}, TabKey::MovesFocus);
    describe(Memo2, QStringLiteral("Примечание"),
             QStringLiteral("Примечание к выбранной организации"));
    krum::platform::refuseMiddleClickPaste(Edit1);
    krum::platform::refuseMiddleClickPaste(Edit2);
    krum::platform::pasteWithFewQuestions(Edit1);
    krum::platform::pasteWithFewQuestions(Edit2);
    // Without this call all the overlapping controls would appear together with the side panel. It
    // leaves the sponsor box as the one visible control of the shared area.
    arrangeSharedArea(SharedArea::Sponsor);

    // Focus order: the bar, then the side panel; a group box passes the focus to its controls,
    // and the sponsor box, with none that takes it, ends the order.
    const QList<QWidget*> order{Button1,  Button2,  Button3,    Button4,  Button5,   BitBtnL,
                                BitBtnUp, BitBtnRi, BitBtnDown, But_1000, But_500,   But1_1,
                                But1_15,  Memo1,    ButAdm,     ButKom,   ButStreet, ListBox2,
                                ListBox1, Edit1,    ListBox3,   Memo2,    Edit2,     GroupBox2};
    // Each call puts the second widget right after the first, so the pairs must be linked from
    // front to back: Button1 to Button2, then Button2 to Button3, and so on.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The timers are only set up here. They start at the end of connectEvents(), when their
    // handlers are connected.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A step either draws or removes, so a full blink takes two of them: the outline is visible
    // for half a second and gone for half a second. Timer2 does the same for the marker.
    Timer1->setInterval(500);
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(500);
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    // Each tick reads the time afresh instead of counting on from the last one, so a late tick
    // doesn't make the clock run behind.
    Timer3->setInterval(1200);
}

void TSDIAppForm::loadPictures() {
    namespace pictures = krum::pictures;
    // A map being decoded on the worker started at entry is taken over by adoptMapPicture().
    if (!pictures::backgroundPictureStarted(pictures::kMap)) map_ = pictures::load(pictures::kMap);
    // The control gets the address of map_, not a copy, so what the highlights draw on map_ is
    // what it shows. The image may still be null here, while the map is being decoded in the
    // background.
    Image1->setPicture(&map_);
    const int side = krum::forms::MapHighlights::kPatchSide;
    QImage patch(side, side, QImage::Format_RGB32);
    // A new QImage of a given size holds undefined pixels, so the patch is filled before anything
    // can read it.
    patch.fill(Qt::black);
    Image4->setOwnPicture(patch);
    // Comes after setOwnPicture(), because the patch now belongs to Image4 and its address must be
    // asked from there. The highlights keep both addresses: giving Image4 another picture later
    // would call for setPictures() again.
    highlights_.setPictures(&map_, Image4->picture());
    // Drawing happens at 125 m only, where the control shows the picture pixel for pixel.
    highlights_.setMapChangeHook([this](const QRect& changed) { Image1->invalidate(changed); });

    Image2->setOwnPicture(krum::pictures::load(pictures::kEmblem32));
    Image3->setOwnPicture(krum::pictures::load(pictures::kSponsor));
    Image5->setOwnPicture(krum::pictures::load(pictures::kPrintEmblem));

    for (auto [b, path] :
         {std::pair{BitBtnL, pictures::kArrowLeft}, std::pair{BitBtnUp, pictures::kArrowUp},
          std::pair{BitBtnRi, pictures::kArrowRight},
          std::pair{BitBtnDown, pictures::kArrowDown}}) {
        // The icon is built with three resolutions but is 16 logical pixels in each; the icon size
        // is set to match, so that the style's default size doesn't apply.
        b->setIcon(arrowIcon(path));
        b->setIconSize(QSize(16, 16));
    }
}

void TSDIAppForm::connectEvents() {
    // The handlers take the sender as an argument, so each lambda passes its own control. Other
    // code can call the same handlers directly, as ListBox1Clear() does with the timer handlers.
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(Button2); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(Button3); });
    connect(Button4, &QPushButton::clicked, this, [this] { Button4Click(Button4); });
    connect(Button5, &QPushButton::clicked, this, [this] { Button5Click(Button5); });

    connect(BitBtnL, &QPushButton::clicked, this, [this] { BitBtnLClick(BitBtnL); });
    connect(BitBtnUp, &QPushButton::clicked, this, [this] { BitBtnUpClick(BitBtnUp); });
    connect(BitBtnRi, &QPushButton::clicked, this, [this] { BitBtnRiClick(BitBtnRi); });
    connect(BitBtnDown, &QPushButton::clicked, this, [this] { BitBtnDownClick(BitBtnDown); });
    connect(But_1000, &QPushButton::clicked, this, [this] { But_1000Click(But_1000); });
    connect(But_500, &QPushButton::clicked, this, [this] { But_500Click(But_500); });
    connect(But1_1, &QPushButton::clicked, this, [this] { But1_1Click(But1_1); });
    connect(But1_15, &QPushButton::clicked, this, [this] { But1_15Click(But1_15); });

    connect(Image1, &PictureControl::mousePressed, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint p) {
                Image1MouseDown(Image1, button, shift, p.x(), p.y());
            });

    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(Timer1); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(Timer2); });
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3Timer(Timer3); });

    connect(ButStreet, &QPushButton::clicked, this, [this] { ButStreetClick(ButStreet); });
    connect(ButAdm, &QPushButton::clicked, this, [this] { ButAdmClick(ButAdm); });
    connect(ButKom, &QPushButton::clicked, this, [this] { ButKomClick(ButKom); });
    // textChanged is emitted for text set by the program as well as for typing, unlike textEdited.
    // Code that fills or clears Edit1 or Edit2 therefore runs these handlers too, unless it blocks
    // the signals.
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(Edit1); });
    connect(Edit2, &QLineEdit::textChanged, this, [this] { Edit2Change(Edit2); });
    connect(ListBox1, &ListBox::userChose, this, [this] { ListBox1Click(ListBox1); });
    connect(ListBox2, &ListBox::userChose, this, [this] { ListBox2Click(ListBox2); });
    connect(ListBox3, &ListBox::userChose, this, [this] { ListBox3Click(ListBox3); });

    // Started last, with the controls, the pictures and the connections in place. The first
    // timeouts arrive once the event loop runs.
    Timer1->start();
    Timer2->start();
    Timer3->start();
}

// ---------------------------------------------------------------------------------------------
// 3. Regions
// ---------------------------------------------------------------------------------------------

void TSDIAppForm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutRegions();
}

void TSDIAppForm::layoutRegions() {
    // The whole division is computed from the current size alone, with no memory of the previous
    // one, so calling this twice for the same size changes nothing. Controls inside the panels
    // keep their places.
    const krum::Regions r = krum::alignRegions(width(), height());
    const auto place = [](QWidget* w, const krum::Box& b) {
        w->setGeometry(b.left, b.top, b.width, b.height);
    };
    place(Panel1, r.topBar);
    place(Panel2, r.redLine);
    place(Panel4, r.blueLine);
    place(Panel3, r.sidePanel);
    place(ScrollBox1, r.viewport);
}

void TSDIAppForm::arrangeSharedArea(SharedArea arrangement) {
    using A = SharedArea;
    // Tells whether the requested arrangement is among those listed, which lets the table below
    // name for each control the arrangements that show it.
    const auto in = [arrangement](std::initializer_list<A> arrangements) {
        return std::find(arrangements.begin(), arrangements.end(), arrangement) !=
               arrangements.end();
    };
    // For Streets this gives Edit1 and ListBox1 shown and the other five hidden; for FirmNote it
    // is Memo2, Edit2 and ListBox1. When adding an arrangement, keep to one list and at most one
    // search field, because they occupy the same place. An arrangement missing from every row
    // would leave the area blank.
    const std::pair<QWidget*, bool> controls[] = {
        {Edit1, in({A::Streets, A::OfficeNote})},
        {Memo2, in({A::FirmNote})},
        {Edit2, in({A::FirmCategories, A::FirmResults, A::FirmNote})},
        {ListBox3, in({A::FirmCategories})},
        {ListBox1, in({A::Streets, A::OfficeResults, A::OfficeNote, A::FirmResults, A::FirmNote})},
        {ListBox2, in({A::OfficeCategories})},
        {GroupBox2, in({A::Sponsor})},
    };
    // Hide first, then show: a hidden control passes its focus to the next one still shown, and
    // that should be one the user saw before, not one appearing now.
    for (const auto& [control, shown] : controls)
        if (!shown) control->hide();
    // A control that belongs to both the old and the new arrangement is never hidden in between,
    // so it keeps its focus and doesn't flicker; show() does nothing for it.
    for (const auto& [control, shown] : controls)
        if (shown) control->show();
}

// ---------------------------------------------------------------------------------------------
// 4. Exit
// ---------------------------------------------------------------------------------------------

void TSDIAppForm::Button4Click(QObject*) {
    // Goes the same way as the close command of the frame, so a close event is sent and whatever
    // handles closing takes part.
    close();
}

// ---------------------------------------------------------------------------------------------
// 5. Zoom and scrolling
// ---------------------------------------------------------------------------------------------

void TSDIAppForm::applyScale(QObject* Sender, const Scale& scale) {
    // Must come first. The highlights are drawn for the 125 m scale, where map and screen pixels
    // agree, so they are taken off while the old scale and the old control size still hold.
    ListBox1Clear(Sender);
    Label4->setText(scale.labelText());
    // The label texts differ in length, "1 км" against "500 м", and the control starts only 4
    // pixels wide, so without this the text would be cut off.
    Label4->adjustSize();
    // True for every scale but 125 m. Going to the closest view keeps the details of the chosen
    // street or organisation readable beside the map.
    if (scale.clearsMemo1) Memo1->clearLines();
    // Works out the new map size and scroll positions from the old positions, the old scale and
    // the new one. It has to run before the scale is overwritten and before the control is
    // resized, since a resize can itself shift the scroll positions.
    const krum::ZoomStep step = krum::zoomStep(
        {ScrollBox1->horzPosition(), ScrollBox1->vertPosition()}, ScrollBox1->outerWidth(),
        ScrollBox1->outerHeight(), state_.MapScale, scale.factor);
    state_.MapScale = scale.factor;
    Image1->setFixedHeight(step.height);
    Image1->setFixedWidth(step.width);
    // Set after the size. A scroll position is limited by the size of the content, so when zooming
    // in, a target beyond the old range would be cut back if it were set first.
    ScrollBox1->setPositions(step.target.horz, step.target.vert);
}

// The four scale handlers differ just in the entry of kScales they pass on; everything else a
// change of scale does is in applyScale(). Pressing the button of the current scale still removes
// the highlights.
void TSDIAppForm::But_1000Click(QObject* Sender) {
    applyScale(Sender, kScales[0]);
}

void TSDIAppForm::But_500Click(QObject* Sender) {
    applyScale(Sender, kScales[1]);
}

void TSDIAppForm::But1_1Click(QObject* Sender) {
    applyScale(Sender, kScales[2]);
}

void TSDIAppForm::But1_15Click(QObject* Sender) {
    applyScale(Sender, kScales[3]);
}

QPushButton* TSDIAppForm::scaleButton(const Scale& scale) const {
    // Looks for the name that makeScaleButton() took from the same entry, so no separate table of
    // buttons has to be kept in step with kScales.
    auto* b = GroupBox1->findChild<QPushButton*>(QLatin1String(scale.button));
    Q_ASSERT(b); // every scale has its button in the scale group
    return b;
}

// One click moves the view by one line step. No limit is applied in these four handlers: at
// position 0 a step to the left asks for a negative position, and the scroll box decides what
// becomes of it.
void TSDIAppForm::BitBtnLClick(QObject*) {
    ScrollBox1->setHorzPosition(ScrollBox1->horzPosition() - ScrollBox::kLineStep);
}

void TSDIAppForm::BitBtnUpClick(QObject*) {
    ScrollBox1->setVertPosition(ScrollBox1->vertPosition() - ScrollBox::kLineStep);
}

void TSDIAppForm::BitBtnRiClick(QObject*) {
    ScrollBox1->setHorzPosition(ScrollBox1->horzPosition() + ScrollBox::kLineStep);
}

void TSDIAppForm::BitBtnDownClick(QObject*) {
    ScrollBox1->setVertPosition(ScrollBox1->vertPosition() + ScrollBox::kLineStep);
}

// ---------------------------------------------------------------------------------------------
// 6. Blinking and clock
// ---------------------------------------------------------------------------------------------

void TSDIAppForm::Timer1Timer(QObject*) {
    // One half of a blink. Besides the timer, ListBox1Clear() calls this to take the outline off
    // at once.
    highlights_.streetStep();
}

void TSDIAppForm::Timer2Timer(QObject*) {
    highlights_.markerStep();
}

// Ends both blinks and leaves the map without highlights; the rows of ListBox1 are not touched.
// Each flag must be cleared before its step: with the flag still set, a step could draw the
// highlight instead of removing it. Waiting for the timers would leave it on the map for up to
// half a second, too late for applyScale(). When nothing is drawn, the steps change nothing.
void TSDIAppForm::ListBox1Clear(QObject* Sender) {
    state_.StreetBlink = false;
    Timer1Timer(Sender);
    state_.MarkBlink = false;
    Timer2Timer(Sender);
}

void TSDIAppForm::Timer3Timer(QObject*) {
    const krum::platform::Services& system = krum::platform::services();
    Label3->setText(system.longTimeText(system.now().time()));
    // A long time (a 12-hour format) grows the label to the left to stay inside the side panel,
    // and where the memo leaves too little room its letters move up to a pixel closer.
    const int right = Panel3->contentsRect().right() + 1;
    // Memo1 spans 5 to 179, so its right() is 179 and the label may begin at 181, one pixel clear
    // of it. With a right edge of 225, for example, the room would be 44 pixels.
    const int room = right - (Memo1->geometry().right() + 2);
    QFont font = arialCyr(9);
    // Tries spacings of 0, -0.5 and -1 pixel and stops at the first that fits. Halves are exact in
    // floating point, so the last value is reached. Each tick starts again from 0, so a shorter
    // time gets its normal spacing back. If even the last one is too wide, it is kept.
    for (qreal closer = 0; closer <= 1.0; closer += 0.5) {
        font.setLetterSpacing(QFont::AbsoluteSpacing, -closer);
        // Compared first, because setFont() makes the label work out its layout again, and for a
        // time that fits at normal spacing the font is the same at every tick.
        if (Label3->font() != font) Label3->setFont(font);
        Label3->adjustSize();
        if (Label3->width() <= room) break;
    }
    // Keeps the label's right end inside the panel. With a right edge of 225, a width of 30 stays
    // at 189, while a width of 40 moves to 185.
    Label3->move(std::min(kClockLeft, right - Label3->width()), Label3->y());
}
