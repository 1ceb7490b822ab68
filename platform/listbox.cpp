// SPDX-License-Identifier: GPL-3.0-or-later
#include "listbox.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>

namespace krum::platform {

ListBox::ListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSortingEnabled(false);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
        if (inUserAction_)
            selectionChanged_ = true;
        else if (QAccessible::isActive() && !assistCheckPending_) {
            // Looked at once the change is complete: the program's own changes move the current
            // item with the selection by then.
            assistCheckPending_ = true;
            QTimer::singleShot(0, this, &ListBox::checkAssistedChoice);
        }
    });
    connect(this, &QListWidget::itemClicked, this, [this] {
        if (inUserAction_) itemClicked_ = true;
    });
}

namespace {

// The list's delegate with a fixed row height.
class FixedHeightDelegate : public QStyledItemDelegate {
  public:
    FixedHeightDelegate(int height, QObject* parent)
        : QStyledItemDelegate(parent), height_(height) {}
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), height_};
    }

  private:
    int height_;
};

} // namespace

void ListBox::addLines(const QStringList& texts, const QList<QVariant>& values) {
    const int first = count();
    addItems(texts);
    // Nothing shows the values, so no view needs to hear of them one by one.
    const QSignalBlocker quiet(model());
    for (int i = 0; i < values.size() && i < texts.size(); ++i)
        item(first + i)->setData(Qt::UserRole, values[i]);
}

void ListBox::setItemHeight(int pixels) {
    setUniformItemSizes(true);
    QAbstractItemDelegate* old = itemDelegate();
    setItemDelegate(new FixedHeightDelegate(pixels, this));
    if (old && old->parent() == this) delete old;
}

QString ListBox::itemText(int index) const {
    const QListWidgetItem* it = item(index);
    return it ? it->text() : QString();
}

int ListBox::itemIndex() const {
    const QList<QListWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : row(selected.first());
}

void ListBox::setItemIndex(int index) {
    if (index < 0 || index >= count()) {
        clearSelection();
        setCurrentRow(-1);
        return;
    }
    setCurrentRow(index);
    scrollToItem(item(index));
}

// An assistive tool chooses an item by selecting it alone, without making it the current item;
// nothing of the program selects that way. Chosen like that, it becomes the current item too, so
// the keys go on from there.
void ListBox::checkAssistedChoice() {
    assistCheckPending_ = false;
    const int chosen = itemIndex();
    if (chosen < 0 || chosen == currentRow() || inUserAction_) return;
    inUserAction_ = true; // the current item follows the choice without a second one
    setCurrentRow(chosen);
    inUserAction_ = false;
    emit userChose();
}

void ListBox::beginUserAction() {
    inUserAction_ = true;
    selectionChanged_ = false;
    itemClicked_ = false;
}

void ListBox::endUserAction(bool choseByClick) {
    if (!inUserAction_) return;
    inUserAction_ = false;
    if ((selectionChanged_ || (choseByClick && itemClicked_)) && itemIndex() >= 0) emit userChose();
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    beginUserAction();
    QListWidget::keyPressEvent(event);
    endUserAction(false);
}

// Only the left button chooses; Qt would select with the others too.
void ListBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    beginUserAction();
    QListWidget::mousePressEvent(event);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    beginUserAction(); // the second press of a double-click chooses again, like any press
    QListWidget::mouseDoubleClickEvent(event);
}

void ListBox::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    endUserAction(true);
}

} // namespace krum::platform
