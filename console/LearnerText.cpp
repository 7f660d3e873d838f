/*
 * Turns script values and errors into the text shown to the learner. LearnerText starts Text at
 * depth 0, and Text calls itself one level deeper for what arrays and objects hold. Errors, at
 * whatever level they turn up, go through ErrorText, which tells the model's errors by their
 * numeric `number` property.
 */
#include "console/LearnerText.h"

#include <QDateTime>
#include <QJSValueIterator>
#include <QStringList>

namespace console {

namespace {

// A line break becomes the two characters \n, so a quoted text stays on one line.
QString QuotedText(const QString& text) {
  QString out = "\"";
  for (const QChar c : text) {
    if (c == '"' || c == '\\') out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out += c;
  }
  return out + '"';
}

QString DateText(const QDateTime& t) {
  const QDateTime local = t.toLocalTime();
  const QString day = local.date().toString("yyyy-MM-dd");
  // Midnight local time counts as no time of day.
  if (local.time() == QTime(0, 0)) return '#' + day + '#';
  return '#' + day + ' ' + local.time().toString("HH:mm:ss") + '#';
}

QString Text(const QJSValue& value, int depth) {
  if (value.isUndefined()) return "undefined";
  if (value.isNull()) return "Null";
  if (value.isBool()) return value.toBool() ? "true" : "false";
  if (value.isNumber()) return value.toString();
  if (value.isString()) return QuotedText(value.toString());
  if (value.isDate()) return DateText(value.toDateTime());
  if (value.isError()) return ErrorText(value);
  // Asked before isCallable, because rs.Fields and cn.Errors are functions that carry __describe;
  // otherwise they would show as [function ...].
  const QJSValue describe = value.property("__describe");
  if (describe.isCallable()) {
    const QJSValue described = describe.callWithInstance(value);
    return described.isError() ? ErrorText(described) : described.toString();
  }
  if (value.isCallable()) return "[function " + value.property("name").toString() + "]";
  // Three levels of nesting are written out and the fourth is cut: [[[[1]]]] gives [[[…]]]. An
  // object that refers to itself ends here too.
  if (depth > 2) return "…";
  if (value.isArray()) {
    QStringList items;
    const int length = value.property("length").toInt();
    for (int i = 0; i < length && i < 100; ++i) items << Text(value.property(static_cast<quint32>(i)), depth + 1);
    if (length > 100) items << "…";
    return '[' + items.join(", ") + ']';
  }
  if (value.isObject()) {
    QStringList members;
    QJSValueIterator it(value);
    while (it.hasNext() && members.size() < 100) {
      it.next();
      members << it.name() + ": " + Text(it.value(), depth + 1);
    }
    return '{' + members.join(", ") + '}';
  }
  return value.toString();
}

}  // namespace

QString LearnerText(const QJSValue& value) { return Text(value, 0); }

QString ErrorText(const QJSValue& error) {
  const QJSValue number = error.property("number");
  if (number.isNumber())
    return "BROJ: " + number.toString() + "\nOPIS: " + error.property("description").toString();
  return error.toString();
}

}  // namespace console
