/*
 * Completes the name that ends at the cursor, as far as all fitting names agree. Matching is
 * case-sensitive, and text after the cursor is kept as it stands.
 */
#include "console/Completion.h"

namespace console {

namespace {

bool NamePart(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; }

// Needs at least one name, since it starts from the first and shortens it against each of the
// others.
QString CommonStart(const QStringList& names) {
  QString common = names.first();
  for (const QString& name : names) {
    int n = 0;
    while (n < common.size() && n < name.size() && common[n] == name[n]) ++n;
    common.truncate(n);
  }
  return common;
}

}  // namespace

Completed Complete(const QString& text, int cursor, const QStringList& globals, const QStringList& members) {
  Completed out{text, cursor, {}};
  int start = cursor;
  while (start > 0 && NamePart(text[start - 1])) --start;
  const QString word = text.mid(start, cursor - start);
  const bool afterDot = start > 0 && text[start - 1] == '.';
  QStringList fitting;
  for (const QString& name : afterDot ? members : globals)
    if (name.startsWith(word) && !fitting.contains(name)) fitting << name;
  fitting.sort();
  if (fitting.isEmpty()) return out;
  // With members MoveLast and MoveNext, "rs.Mo" and cursor 5 give start 3, the text "rs.Move",
  // cursor 7 and both names as choices.
  const QString completion = fitting.size() == 1 ? fitting.first() : CommonStart(fitting);
  out.text = text.left(start) + completion + text.mid(cursor);
  out.cursor = start + static_cast<int>(completion.size());
  if (fitting.size() > 1) out.choices = fitting;
  return out;
}

}  // namespace console
