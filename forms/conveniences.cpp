// SPDX-License-Identifier: GPL-3.0-or-later
// Sections:
//   1. Set-up          shortcuts, auto-repeat, tooltips, focus, names for screen readers
//   2. Events          Enter on a button, Ctrl+Tab out of a memo, list keys in a search box,
//                      keys on the map, the wheel, a drag of the map, tooltips that follow the
//                      state
//   3. Actions         the next scale, the magnifier at the view's centre, the finder, the guide
//   4. Helpers         the list shown, tooltip texts

#include "conveniences.h"

#include "apptitle.h"
#include "cp1251.h"
#include "errorbox.h"
#include "finder.h"
#include "listbox.h"
#include "memo.h"
#include "picturecontrol.h"
#include "qtworkarounds.h"
#include "scales.h"
#include "scrollbox.h"
#include "streethit.h"
#include "view.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHelpEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

using krum::platform::ListBox;

namespace krum::forms {

namespace {

// A notch of the wheel is this many arrow steps (the scroll bars' own 3 lines crossed the map
// at 125 m in some 80 notches).
constexpr int kWheelArrowSteps = 6;
constexpr int kNotch = 120; // eighths of a degree
// A held arrow button repeats its click at this pace after a short wait, 8 pixels each time.
constexpr int kRepeatDelayMs = 300;
constexpr int kRepeatIntervalMs = 25;

// Plain text as a tooltip: its own line breaks kept, a long line broken between words into lines
// of about kTipLineLength characters. Qt's own wrapping of a tooltip makes a name of three words
// three lines, so the lines are made here and kept as they are.
constexpr int kTipLineLength = 50;

const QString kCtrlTabHint = QStringLiteral("Tab вводит табуляцию; Ctrl+Tab — к следующему полю");

QString tipLines(const QString& text) {
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > kTipLineLength) {
                lines << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// Rich text, so that a note holding something like a tag shows as it is written.
QString tipHtml(const QString& text) {
    QString html = tipLines(text).toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QStringLiteral("<p style=\"white-space:pre\">") + html + QStringLiteral("</p>");
}

bool isListKey(int key) {
    return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
           key == Qt::Key_PageDown;
}

// A press and a release of the left button on an item, as the user's click: the list's own
// handling of the click runs, and with it the window's handler of the choice.
void clickItem(ListBox& list, int row) {
    QListWidgetItem* item = list.item(row);
    if (!item) return;
    list.scrollToItem(item);
    const QPoint at = list.visualItemRect(item).center();
    const QPoint global = list.viewport()->mapToGlobal(at);
    for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent click(type, at, global, Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &click);
    }
}

// The frame round the map while it has the focus: a line of the highlight colour over the
// viewport's edge, which the mouse passes through.
class FocusFrame : public QWidget {
  public:
    explicit FocusFrame(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(QPen(palette().color(QPalette::Highlight), kWidth));
        p.setBrush(Qt::NoBrush);
        p.drawRect(
            QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
    }

  private:
    static constexpr int kWidth = 2;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// 1. Set-up
// ---------------------------------------------------------------------------------------------

Conveniences::Conveniences(Controls controls, const MapDatabase& db, const SharedState& state,
                           QObject* parent)
    : QObject(parent), c_(std::move(controls)), db_(db), state_(state) {
    // The whole side panel and a strip of map beside it stay in view.
    c_.window->setMinimumSize(kMinClientWidth, kMinClientHeight);
    addKeys();
    addTooltips();
    addFocusSteps();
    addAccessibility();
    watchControls();
}

Conveniences::~Conveniences() = default;

void Conveniences::addKeys() {
    QWidget* w = c_.window;
    // Arrows: Alt with an arrow key, which no text box or list of the window takes.
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}) {
        QPushButton* button = arrowButton(key);
        button->setAutoRepeat(true);
        button->setAutoRepeatDelay(kRepeatDelayMs);
        button->setAutoRepeatInterval(kRepeatIntervalMs);
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | key), w);
        connect(shortcut, &QShortcut::activated, button, [button] { button->click(); });
    }

    // Scales: Ctrl+= (or Ctrl++) for the next, larger one, Ctrl+− for the previous one.
    auto* larger = new QShortcut(w);
    larger->setKeys(
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    connect(larger, &QShortcut::activated, this, [this] { stepScale(+1); });
    auto* smaller = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus), w);
    connect(smaller, &QShortcut::activated, this, [this] { stepScale(-1); });

    // The keys a desktop user tries first: the guide, the finder, the end.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), w), &QShortcut::activated, this,
            &Conveniences::openGuide);
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), w), &QShortcut::activated, this,
            &Conveniences::openFinder);
    QPushButton* exit = c_.Button4;
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), w), &QShortcut::activated, exit,
            [exit] { exit->click(); });
}

void Conveniences::addTooltips() {
    const QString held = QStringLiteral("\nУдерживайте кнопку, чтобы карта двигалась дальше");
    c_.BitBtnL->setToolTip(QStringLiteral("Сдвинуть карту влево (← на карте, Alt+←)") + held);
    c_.BitBtnUp->setToolTip(QStringLiteral("Сдвинуть карту вверх (↑ на карте, Alt+↑)") + held);
    c_.BitBtnRi->setToolTip(QStringLiteral("Сдвинуть карту вправо (→ на карте, Alt+→)") + held);
    c_.BitBtnDown->setToolTip(QStringLiteral("Сдвинуть карту вниз (↓ на карте, Alt+↓)") + held);
    const QString scaleKeys =
        QStringLiteral("\nCtrl+= — крупнее, Ctrl+− — мельче (или колесо мыши с Ctrl над картой)");
    for (std::size_t i = 0; i < kScales.size(); ++i)
        c_.scaleButtons[i]->setToolTip(kScales[i].name() + scaleKeys);
    c_.Button1->setToolTip(QStringLiteral("Историческая справка о городе"));
    c_.Button2->setToolTip(QStringLiteral("Сведения о программе"));
    c_.Button3->setToolTip(
        QStringLiteral("Напечатать видимую часть карты на принтере по умолчанию — сразу, без "
                       "вопросов"));
    c_.Button5->setToolTip(QStringLiteral("Список телефонов города"));
    c_.Button4->setToolTip(QStringLiteral("Закрыть карту (Ctrl+Q)"));
}

void Conveniences::addFocusSteps() {
    // The map takes the focus by a click and by Tab, between the top bar and the side panel; the
    // frame shows where it is.
    c_.ScrollBox1->setFocusPolicy(Qt::StrongFocus);
    QWidget::setTabOrder(c_.Button5, c_.ScrollBox1);
    QWidget::setTabOrder(c_.ScrollBox1, c_.BitBtnL);
    focusFrame_ = new FocusFrame(c_.ScrollBox1);
    focusFrame_->setObjectName(QStringLiteral("mapFocusFrame"));

    // After a directory button the user types into its search box at once, and after a choice
    // that hides a list the focus goes on in the list shown instead: never to a control hidden,
    // nor along the focus order to the top bar. Connected after the handlers, so it follows
    // their steps.
    connect(c_.ButStreet, &QPushButton::clicked, this, [this] {
        c_.Edit1->setFocus(Qt::OtherFocusReason);
        describeSharedControls();
    });
    connect(c_.ButKom, &QPushButton::clicked, this, [this] {
        c_.Edit2->setFocus(Qt::OtherFocusReason);
        describeSharedControls();
    });
    connect(c_.ButAdm, &QPushButton::clicked, this, [this] {
        describeSharedControls();
        focusListShown();
    });
    for (ListBox* list : {c_.ListBox1, c_.ListBox2, c_.ListBox3}) {
        list->installEventFilter(this); // its Hide tells whether it had the focus
        connect(list, &ListBox::userChose, this, [this] {
            if (listHidFocus_) focusListShown();
            listHidFocus_ = false;
        });
    }
}

void Conveniences::addAccessibility() {
    // The clock's time as its description, under a name that stays.
    connect(c_.Timer3, &QTimer::timeout, c_.Label3,
            [label = c_.Label3] { label->setAccessibleDescription(label->text().trimmed()); });
    // The items of the lists the shared area hides are not announced as showing.
    for (ListBox* list : {c_.ListBox1, c_.ListBox2, c_.ListBox3})
        platform::hideRowsWhileHidden(list);
    // Scroll bars by the control they move.
    const auto nameBars = [](QAbstractScrollArea* area, const QString& what) {
        area->horizontalScrollBar()->setAccessibleName(what + QStringLiteral(" по горизонтали"));
        area->verticalScrollBar()->setAccessibleName(what + QStringLiteral(" по вертикали"));
    };
    nameBars(c_.ScrollBox1, QStringLiteral("Прокрутка карты"));
    nameBars(c_.Memo1, QStringLiteral("Прокрутка сведений"));
    nameBars(c_.Memo2, QStringLiteral("Прокрутка примечания"));
    nameBars(c_.ListBox1, QStringLiteral("Прокрутка списка"));
    nameBars(c_.ListBox2, QStringLiteral("Прокрутка разделов"));
    nameBars(c_.ListBox3, QStringLiteral("Прокрутка разделов"));
}

void Conveniences::watchControls() {
    // Enter presses a focused button of this window (not of the magnifier, a child of it).
    for (QPushButton* b : c_.window->findChildren<QPushButton*>())
        if (b->window() == c_.window) b->installEventFilter(this);
    for (QObject* o : std::initializer_list<QObject*>{
             c_.Memo1, c_.Memo2, c_.Edit1, c_.Edit2, c_.ListBox1, c_.ScrollBox1,
             c_.ScrollBox1->viewport(), c_.Image1, c_.Memo1->viewport(), c_.Memo2->viewport(),
             c_.ListBox1->viewport()})
        o->installEventFilter(this);
}

void Conveniences::addTextFind(QWidget* referenceWindow) {
    // A shortcut without a window belongs to nobody and would never be freed.
    if (!referenceWindow) return;
    // The window's memo may come with its controls later; it is looked up at each use. The
    // text sought is kept for F3 and offered again by the next Ctrl+F.
    const auto sought = std::make_shared<QString>();
    const auto find = [referenceWindow, sought](bool again) {
        auto* memo = referenceWindow->findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
        if (!memo) return;
        QString text = *sought;
        if (!again || text.isEmpty()) {
            bool ok = false;
            text = QInputDialog::getText(referenceWindow, QStringLiteral("Поиск в тексте"),
                                         QStringLiteral("Найти:"), QLineEdit::Normal, text, &ok);
            referenceWindow->activateWindow(); // F3 goes on in the window
            if (!ok || text.isEmpty()) return;
            *sought = text;
        }
        // From the cursor on, then once more from the top.
        if (memo->find(text)) return;
        QTextCursor top = memo->textCursor();
        top.movePosition(QTextCursor::Start);
        memo->setTextCursor(top);
        if (!memo->find(text)) QApplication::beep();
    };
    connect(new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), referenceWindow),
            &QShortcut::activated, this, [find] { find(false); });
    connect(new QShortcut(QKeySequence(Qt::Key_F3), referenceWindow), &QShortcut::activated, this,
            [find] { find(true); });
}

// ---------------------------------------------------------------------------------------------
// 2. Events
// ---------------------------------------------------------------------------------------------

bool Conveniences::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyFiltered(watched, static_cast<QKeyEvent*>(event));
    case QEvent::Wheel:
        if (watched == c_.ScrollBox1->viewport()) {
            turnWheel(static_cast<QWheelEvent*>(event));
            return true;
        }
        break;
    case QEvent::ContextMenu:
        // The menu key was taken as a key press already (mapKey).
        return watched == c_.ScrollBox1;
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (watched == c_.Image1) return dragMap(event);
        break;
    case QEvent::ToolTip:
        return showTip(watched, static_cast<QHelpEvent*>(event));
    case QEvent::Show:
        if (watched == c_.ListBox1 || watched == c_.Edit1) describeSharedControls();
        break;
    case QEvent::Hide:
        // Qt passes the focus of a control being hidden along the focus order only after this.
        if (qobject_cast<ListBox*>(watched) && static_cast<QWidget*>(watched)->hasFocus())
            listHidFocus_ = true;
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (watched == c_.ScrollBox1) {
            focusFrame_->setGeometry(c_.ScrollBox1->viewport()->geometry());
            focusFrame_->raise();
            focusFrame_->setVisible(event->type() == QEvent::FocusIn);
        }
        break;
    case QEvent::Resize:
        if (watched == c_.ScrollBox1)
            focusFrame_->setGeometry(c_.ScrollBox1->viewport()->geometry());
        break;
    default:
        break;
    }
    return false;
}

bool Conveniences::keyFiltered(QObject* watched, QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (auto* b = qobject_cast<QPushButton*>(watched)) {
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            mods == Qt::NoModifier) {
            b->click();
            return true;
        }
        return false;
    }
    if (watched == c_.ScrollBox1) return mapKey(key);
    if (watched == c_.Memo1 || watched == c_.Memo2) {
        // Tab is text there; Ctrl+Tab and Ctrl+Shift+Tab leave, as in Qt's own editors.
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && (mods & Qt::ControlModifier)) {
            const bool back = key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
            c_.moveFocus(!back);
            return true;
        }
        return false;
    }
    if ((watched == c_.Edit1 || watched == c_.Edit2) && isListKey(key->key()) &&
        mods == Qt::NoModifier) {
        // The list shown beside the box takes the key as if it had the focus.
        if (ListBox* list = listShown()) {
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(),
                           key->isAutoRepeat(), ushort(key->count()));
            QCoreApplication::sendEvent(list, &copy);
            return true;
        }
    }
    return false;
}

// Keys on the focused map: arrows as the arrow buttons, a page and the edges as the scroll
// bars' own page and end steps, the menu key as a right press at the view's centre.
bool Conveniences::mapKey(QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    QScrollBar* horz = c_.ScrollBox1->horizontalScrollBar();
    QScrollBar* vert = c_.ScrollBox1->verticalScrollBar();
    if (key->key() == Qt::Key_Menu || (key->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        magnifyViewCentre();
        return true;
    }
    if (mods == Qt::NoModifier) {
        if (QPushButton* button = arrowButton(key->key())) {
            button->click();
            return true;
        }
        switch (key->key()) {
        case Qt::Key_PageUp:
            vert->triggerAction(QAbstractSlider::SliderPageStepSub);
            return true;
        case Qt::Key_PageDown:
            vert->triggerAction(QAbstractSlider::SliderPageStepAdd);
            return true;
        case Qt::Key_Home:
            horz->triggerAction(QAbstractSlider::SliderToMinimum);
            return true;
        case Qt::Key_End:
            horz->triggerAction(QAbstractSlider::SliderToMaximum);
            return true;
        default:
            return false;
        }
    }
    if (mods == Qt::ControlModifier && (key->key() == Qt::Key_Home || key->key() == Qt::Key_End)) {
        const auto action = key->key() == Qt::Key_Home ? QAbstractSlider::SliderToMinimum
                                                       : QAbstractSlider::SliderToMaximum;
        horz->triggerAction(action);
        vert->triggerAction(action);
        return true;
    }
    return false;
}

// The arrow button that steps the view the way an arrow key points, or none for another key.
QPushButton* Conveniences::arrowButton(int key) const {
    switch (key) {
    case Qt::Key_Left:
        return c_.BitBtnL;
    case Qt::Key_Right:
        return c_.BitBtnRi;
    case Qt::Key_Up:
        return c_.BitBtnUp;
    case Qt::Key_Down:
        return c_.BitBtnDown;
    default:
        return nullptr;
    }
}

void Conveniences::turnWheel(QWheelEvent* wheel) {
    const Qt::KeyboardModifiers mods = wheel->modifiers();
    wheelRest_ += wheel->angleDelta();
    const QPoint notches(wheelRest_.x() / kNotch, wheelRest_.y() / kNotch); // toward zero
    wheelRest_ -= notches * kNotch;
    wheel->accept();
    if (mods & Qt::ControlModifier) {
        const int turn = notches.y() != 0 ? notches.y() : notches.x();
        if (turn == 0) return;
        // The map point under the pointer, in fractions of a map pixel, before the scale
        // handler centres the view; the view is then moved back under the pointer.
        const QPoint at = wheel->position().toPoint();
        const double before = state_.MapScale;
        const double mapX = (c_.ScrollBox1->horzPosition() + at.x()) / before;
        const double mapY = (c_.ScrollBox1->vertPosition() + at.y()) / before;
        for (int i = 0; i < std::abs(turn); ++i)
            stepScale(turn > 0 ? +1 : -1);
        const double after = state_.MapScale;
        if (after == before) return;
        c_.ScrollBox1->setPositions(int(std::lround(mapX * after)) - at.x(),
                                    int(std::lround(mapY * after)) - at.y());
        return;
    }
    // Shift turns the wheel sideways; a wheel that tilts scrolls sideways by itself.
    const int down = (mods & Qt::ShiftModifier) ? 0 : -notches.y();
    const int right = (mods & Qt::ShiftModifier) ? -(notches.y() + notches.x()) : -notches.x();
    for (int i = 0; i < std::abs(down) * kWheelArrowSteps; ++i)
        (down > 0 ? c_.BitBtnDown : c_.BitBtnUp)->click();
    for (int i = 0; i < std::abs(right) * kWheelArrowSteps; ++i)
        (right > 0 ? c_.BitBtnRi : c_.BitBtnL)->click();
}

// A left press on the map is a press: it is passed on untouched and its handler runs first.
// Once the pointer has moved past the drag distance with the button held, the view follows the
// pointer through the scroll box, from where the button went down.
bool Conveniences::dragMap(QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // The map takes the focus before the press's handler hides a list that may hold it.
        c_.ScrollBox1->setFocus(Qt::MouseFocusReason);
        pressed_ = mouse->button() == Qt::LeftButton;
        dragging_ = false;
        pressAt_ = dragAt_ = global;
        return false;
    case QEvent::MouseMove:
        if (!pressed_ || !(mouse->buttons() & Qt::LeftButton)) return false;
        if (!dragging_) {
            if ((global - pressAt_).manhattanLength() < QApplication::startDragDistance())
                return true;
            dragging_ = true;
            c_.Image1->setCursor(Qt::ClosedHandCursor);
        }
        c_.ScrollBox1->setPositions(c_.ScrollBox1->horzPosition() - (global.x() - dragAt_.x()),
                                    c_.ScrollBox1->vertPosition() - (global.y() - dragAt_.y()));
        dragAt_ = global;
        return true;
    case QEvent::MouseButtonRelease:
        if (mouse->button() != Qt::LeftButton) return false;
        if (dragging_) c_.Image1->unsetCursor();
        pressed_ = dragging_ = false;
        return false;
    default:
        return false;
    }
}

bool Conveniences::showTip(QObject* watched, QHelpEvent* help) {
    QString tip;
    QWidget* owner = nullptr;
    if (watched == c_.Memo1->viewport()) {
        owner = c_.Memo1;
        tip = c_.Memo1->lines().join(QLatin1Char('\n'));
        tip += (tip.trimmed().isEmpty() ? QString() : QStringLiteral("\n\n")) + kCtrlTabHint;
    } else if (watched == c_.Memo2->viewport()) {
        owner = c_.Memo2;
        tip = c_.Memo2->lines().join(QLatin1Char('\n'));
    } else if (watched == c_.Edit1) {
        owner = c_.Edit1;
        tip = state_.OfficeMode
                  ? c_.Edit1->text()
                  : QStringLiteral("Начало названия улицы; ↑ и ↓ — выбор в списке; Ctrl+F — "
                                   "поиск по любому слову");
    } else if (watched == c_.Edit2) {
        owner = c_.Edit2;
        tip = QStringLiteral(
            "Начало названия организации; ↑ и ↓ — выбор в списке; Ctrl+F — поиск по любому слову");
    } else if (watched == c_.ListBox1->viewport()) {
        owner = c_.ListBox1;
        // The header line of an organisation list is the way back to its categories.
        const QListWidgetItem* item = c_.ListBox1->itemAt(help->pos());
        if (item && c_.ListBox1->row(item) == 0 && !state_.StreetMode)
            tip = QStringLiteral("Назад к разделам");
    } else if (watched == c_.Image1) {
        owner = c_.Image1;
        tip = streetTipAt(help->pos());
    } else {
        return false;
    }
    if (tip.trimmed().isEmpty()) {
        QToolTip::hideText();
        help->ignore();
        return true;
    }
    QToolTip::showText(help->globalPos(), tipHtml(tip), owner);
    return true;
}

// ---------------------------------------------------------------------------------------------
// 3. Actions
// ---------------------------------------------------------------------------------------------

// The next scale in the order of the buttons (+1 larger, -1 smaller) through its own button;
// past either end nothing happens.
void Conveniences::stepScale(int direction) {
    const auto next = std::ptrdiff_t(scaleIndex(state_.MapScale)) + direction;
    if (next < 0 || next >= std::ssize(kScales)) return;
    c_.scaleButtons[next]->click();
}

// A right press in the middle of the part of the map in view, through the map's own press.
void Conveniences::magnifyViewCentre() {
    const QSize visible = c_.ScrollBox1->visibleSize();
    const QPoint at(
        std::min(c_.ScrollBox1->horzPosition() + visible.width() / 2, c_.Image1->width() - 1),
        std::min(c_.ScrollBox1->vertPosition() + visible.height() / 2, c_.Image1->height() - 1));
    QMouseEvent press(QEvent::MouseButtonPress, at, c_.Image1->mapToGlobal(at), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c_.Image1, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, c_.Image1->mapToGlobal(at), Qt::RightButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c_.Image1, &release);
    c_.window->activateWindow(); // back from the magnifier, the keys go on on the map
}

// What the finder chose is shown by its directory, as the user's own choices there show it: the
// directory button, the category (the organisation's, which brings it into the list), the item.
void Conveniences::openFinder() {
    if (!finder_) finder_ = new Finder(c_.window);
    finder_->setEntries(db_);
    const int result = finder_->exec();
    c_.window->activateWindow(); // the focus set below is the main window's
    if (result != QDialog::Accepted || !finder_->hasChoice()) return;
    const Finder::Target target = finder_->chosen();
    if (const int* street = std::get_if<int>(&target)) {
        c_.ButStreet->click();
        clickItem(*c_.ListBox1, *street - 1);
        c_.ListBox1->setFocus(Qt::OtherFocusReason);
        return;
    }
    const auto show = [this](QPushButton* button, ListBox* categories, int category,
                             const auto& table, const auto& record) {
        button->click();
        clickItem(*categories, category);
        // The category's records are now at the front of the table, item k showing record k.
        for (int k = 1; k < c_.ListBox1->count() && k <= table.count(); ++k)
            if (std::memcmp(&table[k], &record, sizeof record) == 0) {
                clickItem(*c_.ListBox1, k);
                break;
            }
        c_.ListBox1->setFocus(Qt::OtherFocusReason);
    };
    if (const auto* office = std::get_if<TOfficeRec>(&target))
        show(c_.ButAdm, c_.ListBox2, int(office->Category), db_.Offices, *office);
    else if (const auto* firm = std::get_if<TFirmRec>(&target))
        show(c_.ButKom, c_.ListBox3, int(firm->Category), db_.Firms, *firm);
}

QString Conveniences::guidePath() {
    // Installed, the program is <prefix>/lib/krum/krum and its guide
    // <prefix>/share/doc/krum/guide.md.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() +
                           QStringLiteral("/../../share/doc/krum/guide.md"));
}

// The guide opens in the desktop's own viewer of such files; the program writes nothing.
void Conveniences::openGuide() {
    const QString path = guidePath();
    if (!QFileInfo::exists(path)) {
        platform::showErrorBox(c_.window, kApplicationTitle,
                               QStringLiteral("Руководство пользователя не установлено: ") +
                                   QDir::toNativeSeparators(path) + QLatin1Char('.'));
        return;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        platform::showErrorBox(c_.window, kApplicationTitle,
                               QStringLiteral("Не удалось открыть руководство пользователя: ") +
                                   QDir::toNativeSeparators(path) + QLatin1Char('.'));
}

// ---------------------------------------------------------------------------------------------
// 4. Helpers
// ---------------------------------------------------------------------------------------------

// The list beside the search boxes: the result list, else a category list.
ListBox* Conveniences::listShown() const {
    for (ListBox* list : {c_.ListBox1, c_.ListBox3, c_.ListBox2})
        if (list->isVisible()) return list;
    return nullptr;
}

void Conveniences::focusListShown() {
    if (ListBox* list = listShown()) list->setFocus(Qt::OtherFocusReason);
}

// The result list and Edit1 serve more than one directory; their names follow it.
void Conveniences::describeSharedControls() {
    c_.ListBox1->setAccessibleName(state_.StreetMode ? QStringLiteral("Список улиц")
                                                     : QStringLiteral("Список организаций"));
    c_.Edit1->setAccessibleName(state_.OfficeMode ? QStringLiteral("Примечание")
                                                  : QStringLiteral("Поиск улицы"));
}

// At 125 m and 200 m the street under the pointer, found by its geometry within the band the
// press's hit-test pen paints, so a tooltip never draws into the map picture. At the two smaller
// scales a pointer covers too many streets to name one.
QString Conveniences::streetTipAt(QPoint p) const {
    if (state_.MapScale < kScales[2].factor) return {};
    const int x = displayToMap(p.x(), state_.MapScale);
    const int y = displayToMap(p.y(), state_.MapScale);
    const NearStreet near =
        nearestStreet(db_.Streets, db_.StreetGrid, {std::int16_t(x), std::int16_t(y)});
    if (near.street == 0) return {};
    return QString::fromStdU16String(decodeCp1251(db_.Streets[near.street].Name.view()));
}

} // namespace krum::forms
