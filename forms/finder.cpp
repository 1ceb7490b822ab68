// SPDX-License-Identifier: GPL-3.0-or-later
#include "finder.h"

#include "categories.h"
#include "cp1251.h"
#include "mapstate.h"
#include "wordsearch.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace krum::forms {

namespace {

QString decoded(std::string_view cp1251) {
    return QString::fromStdU16String(decodeCp1251(cp1251));
}

// An organisation with its address, so that two of one name can be told apart.
template <class Rec> QString orgText(const Rec& r, const char* kind) {
    // For an organisation "A" at street "B", house "5", with kind "фирма", this gives "A — B 5
    // (фирма)"; with an empty house the separating space is left out too, giving "A — B (фирма)".
    QString address = decoded(r.Street.view());
    if (!r.House.view().empty()) address += QLatin1Char(' ') + decoded(r.House.view());
    return decoded(r.Name.view()) + QStringLiteral(" — ") + address + QStringLiteral(" (") +
           QString::fromUtf8(kind) + QLatin1Char(')');
}

} // namespace

Finder::Finder(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Finder"));
    setWindowTitle(QStringLiteral("Поиск по названию"));
    setModal(true);
    resize(420, 360);
    prompt_ = new QLabel(QStringLiteral("Любое слово из названия &улицы или организации:"), this);
    FinderEdit = new QLineEdit(this);
    FinderEdit->setObjectName(QStringLiteral("FinderEdit"));
    FinderEdit->setAccessibleName(QStringLiteral("Слова названия"));
    FinderEdit->setAccessibleDescription(
        QStringLiteral("Улицы и организации, в названии которых есть все набранные слова, без "
                       "различия прописных и строчных букв, е и ё; ↑ и ↓ — выбор, Enter — "
                       "показать на карте"));
    // The & in the prompt makes a shortcut of the letter after it, and the label can pass the
    // focus on only to its buddy.
    prompt_->setBuddy(FinderEdit);
    FinderList = new QListWidget(this);
    FinderList->setObjectName(QStringLiteral("FinderList"));
    FinderList->setAccessibleName(QStringLiteral("Найдено"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addWidget(FinderEdit);
    layout->addWidget(FinderList);

    connect(FinderEdit, &QLineEdit::textChanged, this, &Finder::listMatches);
    connect(FinderEdit, &QLineEdit::returnPressed, this, &Finder::choose);
    connect(FinderList, &QListWidget::itemActivated, this, &Finder::choose);
    FinderEdit->installEventFilter(this);
}

// Fills three parallel vectors: one index means the same entry in names_, texts_ and targets_, so
// each entry must be pushed to all three or skipped in all three. Clearing targets_ ends the life
// of any reference got earlier from chosen().
void Finder::setEntries(const MapDatabase& db) {
    names_.clear();
    texts_.clear();
    targets_.clear();
    // The tables count from 1 and the vectors from 0: street 1 is entry 0, and with 3 streets the
    // first organisation kept is entry 3.
    for (int i = 1; i <= db.StreetCount(); ++i) {
        names_.emplace_back(db.Streets[i].Name.view());
        texts_.push_back(decoded(db.Streets[i].Name.view()));
        targets_.emplace_back(i);
    }
    // Only organisations that their directory lists under a category can be shown as it
    // shows them.
    for (int i = 1; i <= db.OfficeCount(); ++i) {
        const TOfficeRec& r = db.Offices[i];
        if (r.Category >= kOfficeCategories.size()) continue;
        names_.emplace_back(r.Name.view());
        texts_.push_back(orgText(r, "учреждение"));
        targets_.emplace_back(r);
    }
    for (int i = 1; i <= db.FirmCount(); ++i) {
        const TFirmRec& r = db.Firms[i];
        if (r.Category < 0 || std::size_t(r.Category) >= kFirmCategories.size()) continue;
        names_.emplace_back(r.Name.view());
        texts_.push_back(orgText(r, "фирма"));
        targets_.emplace_back(r);
    }
    // An index from an earlier use would point into the rebuilt vectors, and hasChoice() would
    // still be true after a cancel.
    chosen_ = -1;
    // The typed text stays, so textChanged does not fire and the list has to be rebuilt here.
    listMatches();
    FinderEdit->selectAll();
    FinderEdit->setFocus(Qt::OtherFocusReason);
}

void Finder::listMatches() {
    FinderList->clear();
    for (const int i : namesWithEveryWord(FinderEdit->text().toStdU16String(), names_)) {
        auto* item = new QListWidgetItem(texts_[std::size_t(i)], FinderList);
        // Row numbers change with each search, so the item carries its index into the vectors for
        // choose() to read back.
        item->setData(Qt::UserRole, i);
    }
    // With the first match made current, Enter in the box can choose it without a move into the
    // list.
    if (FinderList->count() > 0) FinderList->setCurrentRow(0);
}

void Finder::choose() {
    const QListWidgetItem* item = FinderList->currentItem();
    // With no matches there is no current item, and Enter leaves the dialog open.
    if (!item) return;
    chosen_ = item->data(Qt::UserRole).toInt();
    accept();
}

// Up and Down in the box move in the list, as in the directories' search boxes.
bool Finder::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FinderEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down ||
            key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) {
            // The list gets its own copy of the key while the focus stays in the box, so typing
            // can go on; returning true keeps the original from the box.
            QKeyEvent copy(key->type(), key->key(), key->modifiers());
            QCoreApplication::sendEvent(FinderList, &copy);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace krum::forms
