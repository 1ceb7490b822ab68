// The reference texts, the about window and printing, reached from the main window's top bar.

#include "sd_55.h"

// FIXME: filled in by the reference-text and printing work
void TSDIAppForm::Button1Click(QObject*) {}
// FIXME: filled in by the reference-text and printing work
void TSDIAppForm::Button2Click(QObject*) {}
// FIXME: filled in by the reference-text and printing work
void TSDIAppForm::Button3Click(QObject*) {}
// FIXME: filled in by the reference-text and printing work
void TSDIAppForm::Button5Click(QObject*) {}
