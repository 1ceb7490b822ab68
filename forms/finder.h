// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The finder (Ctrl+F in the main window): a box for any word of a street's or an organisation's
// name and the list of those that hold every typed word, whatever the case or ё. It only
// chooses: what was chosen is shown by the directories, as a choice there shows it.

#include "mapstate.h"

#include <QDialog>

#include <variant>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;

namespace krum::forms {

class Finder : public QDialog {
    Q_OBJECT
  public:
    // What an entry shows: a street by its place in the sorted table, which does not change;
    // an organisation by a copy of its record, since a category choice moves it in its table.
    using Target = std::variant<int, TOfficeRec, TFirmRec>;

    explicit Finder(QWidget* parent = nullptr);

    // The entries to search, in the order they are listed; the text typed stays.
    void setEntries(const MapDatabase& db);
    // Whether an entry was chosen (the dialog may also be accepted from outside), and which.
    bool hasChoice() const { return chosen_ >= 0; }
    const Target& chosen() const { return targets_[std::size_t(chosen_)]; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void listMatches();
    void choose();

    QLabel* prompt_ = nullptr;
    QLineEdit* FinderEdit = nullptr;
    QListWidget* FinderList = nullptr;
    std::vector<std::string> names_; // Windows-1251, as the tables hold them
    std::vector<QString> texts_;     // what the list shows
    std::vector<Target> targets_;
    int chosen_ = -1;
};

} // namespace krum::forms
