// The street directory and the two organisation directories of the main window.

#include "sd_55.h"

// FIXME: filled in by the directories work
void TSDIAppForm::ButStreetClick(QObject*) {}
// FIXME: filled in by the directories work
void TSDIAppForm::Edit1Change(QObject*) {}
// FIXME: filled in by the directories work
void TSDIAppForm::ListBox1Click(QObject*) {}
// FIXME: filled in by the directories work
void TSDIAppForm::ButAdmClick(QObject*) {}
// FIXME: filled in by the directories work
void TSDIAppForm::ButKomClick(QObject*) {}
// FIXME: filled in by the directories work
void TSDIAppForm::ListBox2Click(QObject*) {}
// FIXME: filled in by the directories work
void TSDIAppForm::ListBox3Click(QObject*) {}
// FIXME: filled in by the directories work
void TSDIAppForm::Edit2Change(QObject*) {}
