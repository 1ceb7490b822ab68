#include "sd_55.h"

TSDIAppForm::TSDIAppForm(krum::MapDatabase& db, krum::SharedState& state, QWidget* parent)
    : QWidget(parent), db_(db), state_(state) {
    setObjectName("SDIAppForm");
    setWindowTitle(QStringLiteral("Электронная карта города Крумь"));
    setGeometry(521, 22, 383, 733);
}
