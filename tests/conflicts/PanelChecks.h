#pragma once

#include <QString>
#include <QStringList>

#include "conflicts/ConflictsPanel.h"

namespace conflictstest {

// One line of a row's table: the field, the learner's value, the value read
// and the value now in the database; a "*" after a cell marked as differing.
QStringList TableLines(const conflicts::ConflictsPanel& panel, int row);

// Every cell marked as differing says so to a screen reader, and the table
// and its buttons have names.
void ExpectNamedForScreenReader(const conflicts::ConflictsPanel& panel, int row);

}  // namespace conflictstest
