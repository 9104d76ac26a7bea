#pragma once

#include <QString>

#include "gui/platform/message_box.h"

class QWidget;

// Why a panel could not take one of its controls into the record, and the control to put the
// focus on so that the user can mend it. The record's field keeps what it held.
struct PanelRefusal {
    QString message;
    MbIcon icon = MbIcon::Error;
    QWidget* focus = nullptr;
    // A run cannot go without the field, but a settings file may keep the value the record holds.
    bool blocksSaving = true;
};
