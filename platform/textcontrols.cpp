// SPDX-License-Identifier: GPL-3.0-or-later
#include "textcontrols.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QObject>
#include <QWidget>

namespace krum::platform {

namespace {

class MiddleButtonFilter : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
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

class PasteKeys : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const auto type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        auto* key = static_cast<QKeyEvent*>(event);
        if (!key->matches(QKeySequence::Paste)) return QObject::eventFilter(watched, event);
        auto* edit = static_cast<QLineEdit*>(watched);
        if (type == QEvent::ShortcutOverride) {
            key->accept(); // the key is the edit's, not a shortcut's
            return true;
        }
        if (!edit->isReadOnly()) {
            const QString text = clipboardText();
            // As Qt's own paste: the selection replaced, and the change event runs.
            if (!text.isEmpty()) edit->insert(text);
        }
        return true;
    }
};

} // namespace

void refuseMiddleClickPaste(QWidget* control) {
    control->installEventFilter(new MiddleButtonFilter(control));
}

void pasteWithFewQuestions(QLineEdit* edit) {
    edit->installEventFilter(new PasteKeys(edit));
}

} // namespace krum::platform
