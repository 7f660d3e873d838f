#pragma once

#include <QString>
#include <QStringList>

namespace console {

// Tab completion: the word before the cursor (letters, digits, _ and $),
// completed from the names given. After a dot the members of the model's
// objects are offered, else the global names and constants.
struct Completed {
  QString text;         // the whole input after completion
  int cursor = 0;       // where the cursor stands then
  QStringList choices;  // the names that fit, when more than one does
};
Completed Complete(const QString& text, int cursor, const QStringList& globals, const QStringList& members);

}  // namespace console
