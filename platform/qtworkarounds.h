// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Workarounds of Qt's own behaviour that must stay, each with the Qt version it was measured on
// and a test (tests/platform/tst_qtworkarounds.cpp) that fails once it no longer holds.

class QListView;

namespace krum::platform {

// Qt 6.4.2: the accessible items of a hidden list report themselves visible, so screen readers
// are told of them as SHOWING (a cell is "invisible" only when its rectangle lies outside the
// list's, and a hidden list keeps its rectangle). A hidden row has no rectangle: while the list
// is hidden by the program its rows are hidden too, and shown with it again. Rows added while
// it is hidden are hidden as they come. The selection and the items are not touched.
void hideRowsWhileHidden(QListView* list);

} // namespace krum::platform
