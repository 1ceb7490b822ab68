// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A multi-line text box with the line operations the windows use.
//
// The text is a sequence of lines, each one ended by a line break except perhaps the last: a
// break is CR LF when the text is read as a whole (text()), one paragraph break inside the
// editor. appendLine() and insertFirstLine() add a line with its break; setFirstLine() on an
// empty memo leaves that one text with no break after it. So appending three lines and then
// inserting a first line gives "1\r\n2\r\n3\r\n4\r\n", and lines() gives the four lines (an
// empty line after the last break is not a line of its own).

#include <QPlainTextEdit>
#include <QStringList>

namespace krum::platform {

class Memo : public QPlainTextEdit {
    Q_OBJECT
  public:
    static constexpr int kNoLineCapacity = -1;

    explicit Memo(QWidget* parent = nullptr);

    void clearLines();
    // False, and nothing changes, when the memo holds lineCapacity() lines already.
    bool appendLine(const QString& line);
    bool insertFirstLine(const QString& line);
    // Replaces line 1; on an empty memo the memo then holds this text alone.
    void setFirstLine(const QString& line);

    QStringList lines() const;
    int lineCount() const;
    QString text() const; // breaks as CR LF

    void setLineCapacity(int capacity) { lineCapacity_ = capacity; }
    int lineCapacity() const { return lineCapacity_; }

    void setCentred(bool centred);
    bool isCentred() const;
    // Long lines wrap at the memo's width (the default), or run on under a horizontal bar.
    void setWrapping(bool wrapping);
    bool isWrapping() const { return lineWrapMode() != QPlainTextEdit::NoWrap; }

    // Shows the first line, with the cursor before it.
    void scrollToTop();

  private:
    bool isFull() const;
    QString rawText() const;

    int lineCapacity_ = kNoLineCapacity;
};

} // namespace krum::platform
