// SPDX-License-Identifier: GPL-3.0-or-later
#include "qtworkarounds.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QListView>

namespace krum::platform {

namespace {

void setRowsHidden(QListView* list, bool hidden) {
    const int rows = list->model() ? list->model()->rowCount() : 0;
    for (int row = 0; row < rows; ++row)
        if (list->isRowHidden(row) != hidden) list->setRowHidden(row, hidden);
}

// Follows the program's show() and hide() of the list itself, which Qt tells the list also
// while its window is hidden; a window minimised or closed leaves the rows alone.
class RowsFollowList : public QObject {
  public:
    explicit RowsFollowList(QListView* list) : QObject(list), list_(list) {
        list->installEventFilter(this);
        if (list->model())
            connect(list->model(), &QAbstractItemModel::rowsInserted, this,
                    [this](const QModelIndex& parent, int first, int last) {
                        if (parent.isValid() || !list_->isHidden()) return;
                        for (int row = first; row <= last; ++row)
                            list_->setRowHidden(row, true);
                    });
        if (list->isHidden()) setRowsHidden(list, true);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == list_) {
            if (event->type() == QEvent::HideToParent) setRowsHidden(list_, true);
            if (event->type() == QEvent::ShowToParent) setRowsHidden(list_, false);
        }
        return false;
    }

  private:
    QListView* list_;
};

} // namespace

void hideRowsWhileHidden(QListView* list) {
    new RowsFollowList(list);
}

} // namespace krum::platform
