// SPDX-License-Identifier: GPL-3.0-or-later
#include "memo.h"

#include "textcontrols.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace krum::platform {

namespace {
// A line given with breaks of its own keeps them, as editor breaks.
QString editorText(QString line) {
    return line.replace(QLatin1String("\r\n"), QLatin1String("\n"));
}
} // namespace

// The wrap mode is set through setWrapping() so that the horizontal bar's policy is set along with
// it.
Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setWrapping(true);
    refuseMiddleClickPaste(viewport()); // the editor sees its mouse through the viewport
}

// The document's own text: toPlainText() would turn no-break spaces into spaces.
QString Memo::rawText() const {
    // Raw text parts its blocks with U+2029; as '\n' they suit the split in lines() and the
    // replacement in text().
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return raw;
}

void Memo::clearLines() {
    clear();
}

int Memo::lineCount() const {
    const QTextDocument* doc = document();
    // A block's length counts its separator, so an empty last block has length 1 and is no line:
    // "1\n2\n" makes three blocks but two lines, and an empty memo has none.
    return doc->blockCount() - (doc->lastBlock().length() <= 1 ? 1 : 0);
}

bool Memo::isFull() const {
    // The count can pass the capacity, since one added text with breaks of its own makes several
    // lines; hence >= and not ==.
    return lineCapacity_ != kNoLineCapacity && lineCount() >= lineCapacity_;
}

bool Memo::appendLine(const QString& line) {
    if (isFull()) return false;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    // After setFirstLine("a") on an empty memo the last block is "a" without a break. Appending
    // "b" must end that line first, giving "a\nb\n" and not "ab\n".
    if (document()->lastBlock().length() > 1) // the last line has no break yet
        cursor.insertText(QStringLiteral("\n"));
    cursor.insertText(editorText(line) + QLatin1Char('\n'));
    return true;
}

bool Memo::insertFirstLine(const QString& line) {
    if (isFull()) return false;
    // A new cursor on the document stands at position 0, so the text and its break push the
    // present first line down.
    QTextCursor(document()).insertText(editorText(line) + QLatin1Char('\n'));
    return true;
}

void Memo::setFirstLine(const QString& line) {
    QTextCursor cursor(document());
    // The selection ends before the block's break, so replacing it leaves the break and the later
    // lines as they are.
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.insertText(editorText(line));
}

QStringList Memo::lines() const {
    QStringList all = rawText().split(QLatin1Char('\n'));
    // split() gives at least one entry, so last() exists even for an empty memo, which yields an
    // empty list. Only one empty entry goes: "a\n\n" gives "a" and "".
    if (all.last().isEmpty()) all.removeLast();
    return all;
}

QString Memo::text() const {
    return rawText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

void Memo::setCentred(bool centred) {
    // Changing a copy of the present option keeps its other settings.
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(centred ? Qt::AlignHCenter : Qt::AlignLeft);
    document()->setDefaultTextOption(option);
}

bool Memo::isCentred() const {
    return document()->defaultTextOption().alignment() & Qt::AlignHCenter;
}

void Memo::setWrapping(bool wrapping) {
    setLineWrapMode(wrapping ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(wrapping ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

void Memo::scrollToTop() {
    moveCursor(QTextCursor::Start);
    verticalScrollBar()->setValue(0);
}

} // namespace krum::platform
