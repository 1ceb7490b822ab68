// SPDX-License-Identifier: GPL-3.0-or-later
// The street directory and the two organisation directories of the main window.
//
// Sections:
//   1. Helpers           list items with their bytes, a category listed, the detail text,
//                        centring the view
//   2. Streets           ButStreetClick, Edit1Change
//   3. The result list   ListBox1Click: its common beginning and its three branches
//   4. Organisations     ButAdmClick, ButKomClick, ListBox2Click, ListBox3Click, Edit2Change
//
// The order of the steps matters where a text box is set: its change event runs at once, over
// whatever the list and the mode flags are at that moment.

#include "sd_55.h"

#include "cp1251.h"
#include "directory.h"
#include "listbox.h"
#include "memo.h"
#include "scrollbox.h"

#include <QGroupBox>
#include <QLineEdit>

#include <algorithm>
#include <climits>

using krum::platform::ListBox;
using krum::platform::Memo;
using krum::platform::ScrollBox;

// ---------------------------------------------------------------------------------------------
// 1. Helpers
// ---------------------------------------------------------------------------------------------

namespace {

const QString kFirmCategoryHeader = QStringLiteral("   *** Разделы поиска *** ");
const QString kOfficeCategoryHeader = QStringLiteral("  ***  Разделы поиска  *** ");
const QString kFirmSearchHeader = QStringLiteral(" ***  Разделы поиска  ***");

QString decoded(std::string_view cp1251) {
    return QString::fromStdU16String(krum::decodeCp1251(cp1251));
}

// Each name in the result list keeps its Windows-1251 bytes beside the text shown, so that the
// searches compare exactly what the tables hold. Records first..last of a table, in one batch.
template <class Table> void appendNames(ListBox& list, const Table& table, int first, int last) {
    QStringList texts;
    QList<QVariant> bytes;
    texts.reserve(last - first + 1);
    bytes.reserve(last - first + 1);
    for (int i = first; i <= last; ++i) {
        const std::string_view cp1251 = table[i].Name.view();
        texts << decoded(cp1251);
        bytes << QByteArray(cp1251.data(), qsizetype(cp1251.size()));
    }
    list.addLines(texts, bytes);
}

// The names of records first..last of a table.
template <class Table> std::vector<std::string> namesIn(const Table& table, int first, int last) {
    std::vector<std::string> names;
    names.reserve(std::size_t(std::max(0, last - first + 1)));
    for (int i = first; i <= last; ++i)
        names.emplace_back(table[i].Name.view());
    return names;
}

// The bytes of items first..last - 1, read back from the list.
std::vector<std::string> namesListed(const ListBox& list, int first, int last) {
    std::vector<std::string> names;
    for (int i = first; i < last; ++i)
        names.push_back(list.item(i)->data(Qt::UserRole).toByteArray().toStdString());
    return names;
}

// A category choice for either table: its records are gathered at the front in place, so that
// item k under the header shows record k; the next choice starts from the order left here.
template <class Table>
void listCategory(ListBox& categories, ListBox& results, Table& table, const QString& header) {
    results.clearItems();
    results.addLine(header);
    const int hits = krum::gatherCategory(table, categories.itemIndex());
    appendNames(results, table, 1, hits);
}

// Address, telephone and fax first, then the name put in front: four lines, each ended by a
// line break.
void showDetails(Memo& memo, const krum::DetailLines& lines) {
    memo.clearLines();
    memo.appendLine(decoded(lines[1]));
    memo.appendLine(decoded(lines[2]));
    memo.appendLine(decoded(lines[3]));
    memo.insertFirstLine(decoded(lines[0]));
}

// Map coordinates of the file can be any 32-bit number; the box clamps what is in range.
int toScroll(long long position) {
    return int(std::clamp<long long>(position, INT_MIN, INT_MAX));
}

// At 125 m map pixels are display pixels. The box holds each position within its range, so a
// point near the edge is shown off-centre.
void centreView(ScrollBox& box, long long x, long long y) {
    box.setPositions(toScroll(x - box.outerWidth() / 2), toScroll(y - box.outerHeight() / 2));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// 2. Streets
// ---------------------------------------------------------------------------------------------

void TSDIAppForm::ButStreetClick(QObject* Sender) {
    // Emptied before the mode flags change: with the street list shown and text in the box, the
    // change event searches the list still shown and moves the view to the first street.
    Edit1->setText(QString());
    ListBox1Clear(Sender);
    state_.FirmMode = false;
    state_.OfficeMode = false;
    state_.StreetMode = true;
    // Every street in table order, which is name order, beside the street box; nothing of an
    // organisation stays in the side panel.
    arrangeSharedArea(SharedArea::Streets);
    ListBox1->clearItems();
    appendNames(*ListBox1, db_.Streets, 1, db_.StreetCount());
    Memo1->clearLines();
}

void TSDIAppForm::Edit1Change(QObject* Sender) {
    // Outside the street list this box holds an organisation's note.
    if (!state_.StreetMode) return;
    // The first street that begins with the text, else the first street. A press on the map may
    // have emptied the list: then nothing is read and nothing is selected.
    const int listed = std::min(db_.StreetCount(), ListBox1->count());
    const std::optional<int> found = krum::firstItemBeginningWith(
        Edit1->text().toStdU16String(), namesListed(*ListBox1, 0, listed));
    ListBox1->setItemIndex(found.value_or(listed > 0 ? 0 : -1));
    // The street found is shown as if the user had chosen it.
    ListBox1Click(Sender);
}

// ---------------------------------------------------------------------------------------------
// 3. The result list
// ---------------------------------------------------------------------------------------------

void TSDIAppForm::ListBox1Click(QObject* Sender) {
    // Common beginning: both highlights stopped and erased.
    ListBox1Clear(Sender);
    const int chosen = ListBox1->itemIndex();

    // The beginning both organisation branches share. The header goes back to the categories;
    // false then, and when there is no record to show.
    const auto startMarker = [&](int count, SharedArea categories) {
        state_.MarkBlink = false;
        Timer2Timer(Sender);
        if (chosen < 0 || chosen > count) return false;
        // The header: scale, view and SelOrg stay.
        if (chosen == 0) {
            ListBox1->clearItems();
            arrangeSharedArea(categories);
            Edit1->setText(QString());
            Memo1->clearLines();
            return false;
        }
        // Markers are drawn at 125 m only; the first one at once.
        if (state_.MapScale != 1.0) But1_15Click(Sender);
        state_.SelOrg = std::int16_t(chosen);
        state_.MarkBlink = true;
        Timer2Timer(Sender);
        return true;
    };

    if (state_.StreetMode) {
        // With no street selected (an empty list) nothing blinks and nothing else changes.
        if (chosen < 0 || chosen >= db_.StreetCount()) {
            state_.SelStreet = 0;
            return;
        }
        // Street points are map pixels, shown one to one at 125 m only.
        if (state_.MapScale != 1.0) But1_15Click(Sender);
        // The outline is drawn at once.
        state_.SelStreet = std::int16_t(chosen + 1);
        state_.StreetBlink = true;
        Timer1Timer(Sender);
        // The name alone, with no line break after it.
        const krum::TStreetRec& street = db_.Streets[state_.SelStreet];
        Memo1->clearLines();
        Memo1->setFirstLine(decoded(street.Name.view()));
        // The view goes to the street's first point.
        centreView(*ScrollBox1, street.Points[0].X, street.Points[0].Y);
    } else if (state_.FirmMode) {
        if (!startMarker(db_.FirmCount(), SharedArea::FirmCategories)) return;
        // The card, then the note: an empty one leaves Memo2 as visible as it was, and empty.
        const krum::TFirmRec& firm = db_.Firms[state_.SelOrg];
        showDetails(*Memo1, krum::detailLines(firm));
        if (firm.Note.size() != 0) arrangeSharedArea(SharedArea::FirmNote);
        Memo2->clearLines();
        Memo2->setFirstLine(decoded(firm.Note.view()));
        centreView(*ScrollBox1, firm.X, firm.Y);
    } else if (state_.OfficeMode) {
        if (!startMarker(db_.OfficeCount(), SharedArea::OfficeCategories)) return;
        // The card, then the note in Edit1, whose change event does nothing outside the street
        // list.
        const krum::TOfficeRec& office = db_.Offices[state_.SelOrg];
        showDetails(*Memo1, krum::detailLines(office));
        if (office.Note.size() != 0) arrangeSharedArea(SharedArea::OfficeNote);
        Edit1->setText(decoded(office.Note.view()));
        Edit1->setCursorPosition(0); // a long note is read from its beginning
        centreView(*ScrollBox1, office.X, office.Y);
    }
}

// ---------------------------------------------------------------------------------------------
// 4. Organisations
// ---------------------------------------------------------------------------------------------

void TSDIAppForm::ButAdmClick(QObject* Sender) {
    ListBox1Clear(Sender);
    Memo1->clearLines();
    ListBox1->clearItems();
    state_.FirmMode = false;
    state_.StreetMode = false;
    state_.OfficeMode = true;
    // The category list in the shared area.
    arrangeSharedArea(SharedArea::OfficeCategories);
    // The street mode is off, so clearing Edit1 searches nothing; Edit2 keeps its text.
    Edit1->setText(QString());
}

void TSDIAppForm::ButKomClick(QObject* Sender) {
    ListBox1Clear(Sender);
    Memo1->clearLines();
    state_.StreetMode = false;
    ListBox1->clearItems();
    state_.FirmMode = true;
    state_.OfficeMode = false;
    // The category list and the name search box; no note of an earlier choice stays beside
    // them.
    arrangeSharedArea(SharedArea::FirmCategories);
    // With text in Edit2 its change event runs the name search with an empty text, which ends
    // on the header and so back on the category list.
    Edit1->setText(QString());
    Edit2->setText(QString());
}

void TSDIAppForm::ListBox2Click(QObject*) {
    // The result list takes the category list's place.
    arrangeSharedArea(SharedArea::OfficeResults);
    listCategory(*ListBox2, *ListBox1, db_.Offices, kOfficeCategoryHeader);
}

void TSDIAppForm::ListBox3Click(QObject*) {
    // The result list takes the category list's place, beside the name search box.
    arrangeSharedArea(SharedArea::FirmResults);
    listCategory(*ListBox3, *ListBox1, db_.Firms, kFirmCategoryHeader);
}

void TSDIAppForm::Edit2Change(QObject* Sender) {
    // Only the commercial directory has a name search.
    if (!state_.FirmMode) return;
    // The result list takes the category list's place, the note memo beside it.
    ListBox1->clearItems();
    arrangeSharedArea(SharedArea::FirmNote);
    Edit1->setText(QString());
    Memo1->clearLines();
    // Every commercial organisation, in the table's current order.
    ListBox1->addLine(kFirmSearchHeader);
    appendNames(*ListBox1, db_.Firms, 1, db_.FirmCount());
    // The first name that begins with the text, else the header, which goes back to the
    // categories.
    const std::optional<int> found = krum::firstItemBeginningWith(
        Edit2->text().toStdU16String(), namesIn(db_.Firms, 1, db_.FirmCount()));
    ListBox1->setItemIndex(found ? *found + 1 : 0);
    // Shown as if the user had chosen it.
    ListBox1Click(Sender);
}
