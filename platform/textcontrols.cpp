// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcontrols.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

namespace krum::platform {

namespace {

// Sees a control's mouse events before the control does and stops those of the middle button.
class MiddleButtonFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        // Qt sends a quick second press as a double click, so it must be caught too.
        case QEvent::MouseButtonDblClick:
            // Swallowed whole, press included: the press would move the cursor.
            if (static_cast<QMouseEvent*>(event)->button() == Qt::MiddleButton) return true;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }
};

// The clipboard's text in as few questions to its owner as Qt's public API allows: its formats
// (one question, which Qt keeps once answered), then the text in the first form it offers.
QString clipboardText() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data) return {};
    const QStringList formats = data->formats();
    for (const QString& format :
         {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")}) {
        if (formats.contains(format)) return QString::fromUtf8(data->data(format));
    }
    return {};
}

void pasteInto(QLineEdit* edit) {
    if (edit->isReadOnly()) return;
    const QString text = clipboardText();
    // As Qt's own paste: the selection replaced, and the change event runs.
    if (!text.isEmpty()) edit->insert(text);
}

// The edit's menu of our own: Qt's standard one asks the clipboard's owner whether there is text
// before it opens, which holds the window as long as a hung owner keeps silent. Paste is offered
// whenever the edit is writable and asks only when chosen.
void showEditMenu(QLineEdit* edit, const QPoint& globalPos) {
    QMenu menu(edit);
    const bool writable = !edit->isReadOnly();
    const bool selected = edit->hasSelectedText();
    const auto add = [&menu](const QString& text, const QKeySequence& keys, bool enabled,
                             auto&& run) {
        QAction* action = menu.addAction(text, run);
        action->setShortcut(keys);
        action->setEnabled(enabled);
    };
    add(QStringLiteral("Отменить"), QKeySequence::Undo, writable && edit->isUndoAvailable(),
        [edit] { edit->undo(); });
    add(QStringLiteral("Повторить"), QKeySequence::Redo, writable && edit->isRedoAvailable(),
        [edit] { edit->redo(); });
    menu.addSeparator();
    add(QStringLiteral("Вырезать"), QKeySequence::Cut, writable && selected,
        [edit] { edit->cut(); });
    add(QStringLiteral("Копировать"), QKeySequence::Copy, selected, [edit] { edit->copy(); });
    add(QStringLiteral("Вставить"), QKeySequence::Paste, writable, [edit] { pasteInto(edit); });
    add(QStringLiteral("Удалить"), QKeySequence::Delete, writable && selected,
        [edit] { edit->del(); });
    menu.addSeparator();
    add(QStringLiteral("Выделить всё"), QKeySequence::SelectAll,
        !edit->text().isEmpty() && edit->selectedText() != edit->text(),
        [edit] { edit->selectAll(); });
    menu.exec(globalPos);
}

class PasteKeys : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type == QEvent::ContextMenu) {
            showEditMenu(static_cast<QLineEdit*>(watched),
                         static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->matches(QKeySequence::Paste)) return QObject::eventFilter(watched, event);
        auto* edit = static_cast<QLineEdit*>(watched);
        if (type == QEvent::ShortcutOverride) {
            key->accept(); // the key is the edit's, not a shortcut's
            return true;
        }
        pasteInto(edit);
        return true;
    }
};

} // namespace

void refuseMiddleClickPaste(QWidget* control) {
    // The control is the filter's parent, so the filter is deleted along with it.
    control->installEventFilter(new MiddleButtonFilter(control));
}

void pasteWithFewQuestions(QLineEdit* edit) {
    edit->installEventFilter(new PasteKeys(edit));
}

} // namespace krum::platform
