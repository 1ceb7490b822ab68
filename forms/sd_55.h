#pragma once
// The main window: map viewport, side panel with the directories, status lines.

#include "mapstate.h"

#include <QWidget>

class TSDIAppForm : public QWidget {
    Q_OBJECT
public:
    TSDIAppForm(krum::MapDatabase& db, krum::SharedState& state, QWidget* parent = nullptr);

private:
    krum::MapDatabase& db_;
    krum::SharedState& state_;
};
