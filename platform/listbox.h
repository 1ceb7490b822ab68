// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An unsorted single-selection list whose userChose() fires when the user chooses an item, with
// the mouse (a click, also on the item already chosen) or the keyboard (arrows, Home, End,
// PageUp, PageDown, typing an item's first letters): once per press or key, at its end, so the
// handler may change the list freely. It also fires when an assistive tool (a screen reader)
// chooses an item through the list's accessible interface, once that choice is complete. It never
// fires when the program changes the list or its selection, through this API or QListWidget's
// own.

#include <QListWidget>

namespace krum::platform {

class ListBox : public QListWidget {
    Q_OBJECT
  public:
    explicit ListBox(QWidget* parent = nullptr);

    void addLine(const QString& text) { addItem(text); }
    // Many lines at once, each with the value kept beside it under Qt::UserRole (none when
    // `values` is shorter): one insertion, one layout.
    void addLines(const QStringList& texts, const QList<QVariant>& values = {});
    // Every item this tall, drawn by the list's own style (no style sheet per item).
    void setItemHeight(int pixels);
    void clearItems() { clear(); }
    int count() const { return QListWidget::count(); }
    QString itemText(int index) const; // empty outside 0..count() - 1
    // The selected item, -1 when none.
    int itemIndex() const;
    // Selects the item and brings it into view; -1 clears the selection.
    void setItemIndex(int index);

  signals:
    void userChose();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void beginUserAction();
    void checkAssistedChoice();
    void endUserAction(bool choseByClick);

    // Between a press and its release, or during one key; only then can the user choose.
    bool inUserAction_ = false;
    bool selectionChanged_ = false;
    bool itemClicked_ = false;
    bool assistCheckPending_ = false;
};

} // namespace krum::platform
