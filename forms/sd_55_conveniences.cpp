// SPDX-License-Identifier: GPL-3.0-or-later
// What a desktop user of today expects of the main window, added on top of its handlers: keys,
// the wheel, held arrow buttons, tooltips and names for screen readers. Nothing here changes the
// program's state by itself; every step of the map goes through a button's own click, so it runs
// the very handler that a press of that button runs.
//
// Sections:
//   1. Set-up          shortcuts, auto-repeat, tooltips, focus after a directory button
//   2. Events          Enter on a button, Ctrl+Tab out of a memo, list keys in a search box,
//                      the wheel, tooltips that follow the state
//   3. Helpers         the next scale, the list shown, tooltip texts

#include "sd_55.h"

#include "Ab_55.h"
#include "cp1251.h"
#include "listbox.h"
#include "memo.h"
#include "picturecontrol.h"
#include "scales.h"
#include "scrollbox.h"
#include "streethit.h"
#include "view.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGroupBox>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QToolTip>
#include <QWheelEvent>

#include <cstdlib>

using krum::platform::ListBox;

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

} // namespace

// ---------------------------------------------------------------------------------------------
// 1. Set-up
// ---------------------------------------------------------------------------------------------

void TSDIAppForm::addConveniences() {
    // The whole side panel and a strip of map beside it stay in view.
    setMinimumSize(krum::kMinClientWidth, krum::kMinClientHeight);

    // Arrows: Alt with an arrow key, which no text box or list of the window takes.
    struct Arrow {
        QPushButton* button;
        Qt::Key key;
        const char* tip;
    };
    for (const Arrow& a : {Arrow{BitBtnL, Qt::Key_Left, "Сдвинуть карту влево (Alt+←)"},
                           Arrow{BitBtnUp, Qt::Key_Up, "Сдвинуть карту вверх (Alt+↑)"},
                           Arrow{BitBtnRi, Qt::Key_Right, "Сдвинуть карту вправо (Alt+→)"},
                           Arrow{BitBtnDown, Qt::Key_Down, "Сдвинуть карту вниз (Alt+↓)"}}) {
        a.button->setAutoRepeat(true);
        a.button->setAutoRepeatDelay(kRepeatDelayMs);
        a.button->setAutoRepeatInterval(kRepeatIntervalMs);
        a.button->setToolTip(QString::fromUtf8(a.tip) +
                             QStringLiteral("\nУдерживайте кнопку, чтобы карта двигалась дальше"));
        auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | a.key), this);
        QPushButton* button = a.button;
        connect(shortcut, &QShortcut::activated, button, [button] { button->click(); });
    }

    // Scales: Ctrl+= (or Ctrl++) for the next, larger one, Ctrl+− for the previous one.
    const QString scaleKeys =
        QStringLiteral("\nCtrl+= — крупнее, Ctrl+− — мельче (или колесо мыши с Ctrl над картой)");
    for (const krum::forms::Scale& scale : krum::forms::kScales)
        scaleButton(scale)->setToolTip(scale.name() + scaleKeys);
    auto* larger = new QShortcut(this);
    larger->setKeys(
        {QKeySequence(Qt::CTRL | Qt::Key_Equal), QKeySequence(Qt::CTRL | Qt::Key_Plus)});
    connect(larger, &QShortcut::activated, this, [this] { stepScale(+1); });
    auto* smaller = new QShortcut(this);
    smaller->setKeys({QKeySequence(Qt::CTRL | Qt::Key_Minus)});
    connect(smaller, &QShortcut::activated, this, [this] { stepScale(-1); });

    // After a directory button the user types into its search box at once. Connected after the
    // handlers, so it follows their steps.
    connect(ButStreet, &QPushButton::clicked, this, [this] {
        Edit1->setFocus(Qt::OtherFocusReason);
        describeSharedControls();
    });
    connect(ButKom, &QPushButton::clicked, this, [this] {
        Edit2->setFocus(Qt::OtherFocusReason);
        describeSharedControls();
    });
    connect(ButAdm, &QPushButton::clicked, this, [this] { describeSharedControls(); });

    // Enter presses a focused button of this window (not of the magnifier, a child of it).
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->window() == this) b->installEventFilter(this);
    Memo1->installEventFilter(this);
    Memo2->installEventFilter(this);
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    ListBox1->installEventFilter(this);
    ScrollBox1->viewport()->installEventFilter(this);
    Image1->installEventFilter(this);
    Memo1->viewport()->installEventFilter(this);
    Memo2->viewport()->installEventFilter(this);
    ListBox1->viewport()->installEventFilter(this);
}

// ---------------------------------------------------------------------------------------------
// 2. Events
// ---------------------------------------------------------------------------------------------

bool TSDIAppForm::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyFiltered(watched, static_cast<QKeyEvent*>(event));
    case QEvent::Wheel:
        if (watched == ScrollBox1->viewport()) {
            turnWheel(static_cast<QWheelEvent*>(event));
            return true;
        }
        break;
    case QEvent::ToolTip:
        return showTip(watched, static_cast<QHelpEvent*>(event));
    case QEvent::Show:
        if (watched == ListBox1 || watched == Edit1) describeSharedControls();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool TSDIAppForm::keyFiltered(QObject* watched, QKeyEvent* key) {
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (auto* b = qobject_cast<QPushButton*>(watched)) {
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            mods == Qt::NoModifier) {
            b->click();
            return true;
        }
        return false;
    }
    if (watched == Memo1 || watched == Memo2) {
        // Tab is text there; Ctrl+Tab and Ctrl+Shift+Tab leave, as in Qt's own editors.
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (tab && (mods & Qt::ControlModifier)) {
            const bool back = key->key() == Qt::Key_Backtab || (mods & Qt::ShiftModifier);
            focusNextPrevChild(!back);
            return true;
        }
        return false;
    }
    if ((watched == Edit1 || watched == Edit2) && isListKey(key->key()) && mods == Qt::NoModifier) {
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

void TSDIAppForm::turnWheel(QWheelEvent* wheel) {
    const Qt::KeyboardModifiers mods = wheel->modifiers();
    wheelRest_ += wheel->angleDelta();
    const QPoint notches(wheelRest_.x() / kNotch, wheelRest_.y() / kNotch); // toward zero
    wheelRest_ -= notches * kNotch;
    wheel->accept();
    if (mods & Qt::ControlModifier) {
        const int turn = notches.y() != 0 ? notches.y() : notches.x();
        for (int i = 0; i < std::abs(turn); ++i)
            stepScale(turn > 0 ? +1 : -1);
        return;
    }
    // Shift turns the wheel sideways; a wheel that tilts scrolls sideways by itself.
    const int down = (mods & Qt::ShiftModifier) ? 0 : -notches.y();
    const int right = (mods & Qt::ShiftModifier) ? -(notches.y() + notches.x()) : -notches.x();
    for (int i = 0; i < std::abs(down) * kWheelArrowSteps; ++i)
        (down > 0 ? BitBtnDown : BitBtnUp)->click();
    for (int i = 0; i < std::abs(right) * kWheelArrowSteps; ++i)
        (right > 0 ? BitBtnRi : BitBtnL)->click();
}

bool TSDIAppForm::showTip(QObject* watched, QHelpEvent* help) {
    QString tip;
    QWidget* owner = nullptr;
    if (watched == Memo1->viewport()) {
        owner = Memo1;
        tip = Memo1->lines().join(QLatin1Char('\n'));
    } else if (watched == Memo2->viewport()) {
        owner = Memo2;
        tip = Memo2->lines().join(QLatin1Char('\n'));
    } else if (watched == Edit1) {
        owner = Edit1;
        tip = state_.OfficeMode ? Edit1->text()
                                : QStringLiteral("Начало названия улицы; ↑ и ↓ — выбор в списке");
    } else if (watched == Edit2) {
        owner = Edit2;
        tip = QStringLiteral("Начало названия организации; ↑ и ↓ — выбор в списке");
    } else if (watched == ListBox1->viewport()) {
        owner = ListBox1;
        // The header line of an organisation list is the way back to its categories.
        const QListWidgetItem* item = ListBox1->itemAt(help->pos());
        if (item && ListBox1->row(item) == 0 && !state_.StreetMode)
            tip = QStringLiteral("Назад к разделам");
    } else if (watched == Image1) {
        owner = Image1;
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
// 3. Helpers
// ---------------------------------------------------------------------------------------------

// The next scale of kScales (+1 larger, -1 smaller) through its own button;
// past either end nothing happens.
void TSDIAppForm::stepScale(int direction) {
    using krum::forms::kScales;
    const auto next = std::ptrdiff_t(krum::forms::scaleIndex(state_.MapScale)) + direction;
    if (next < 0 || next >= std::ssize(kScales)) return;
    scaleButton(kScales[std::size_t(next)])->click();
}

// The list beside the search boxes: the result list, else a category list.
ListBox* TSDIAppForm::listShown() const {
    for (ListBox* list : {ListBox1, ListBox3, ListBox2})
        if (list->isVisible()) return list;
    return nullptr;
}

// The result list and Edit1 serve more than one directory; their names follow it.
void TSDIAppForm::describeSharedControls() {
    ListBox1->setAccessibleName(state_.StreetMode ? QStringLiteral("Список улиц")
                                                  : QStringLiteral("Список организаций"));
    Edit1->setAccessibleName(state_.OfficeMode ? QStringLiteral("Примечание")
                                               : QStringLiteral("Поиск улицы"));
}

// At 125 m a display point is a map point. The street is found by its geometry, within the band
// the press's hit-test pen paints, so a tooltip never draws into the map picture.
QString TSDIAppForm::streetTipAt(QPoint p) const {
    if (state_.MapScale != 1.0) return {};
    const krum::NearStreet near = krum::nearestStreet(db_.Streets, db_.StreetGrid,
                                                      {std::int16_t(p.x()), std::int16_t(p.y())});
    if (near.street == 0) return {};
    return QString::fromStdU16String(krum::decodeCp1251(db_.Streets[near.street].Name.view()));
}
