/*
 * Turns a trace event into the texts of its row's cells, and a row into one tab-separated line.
 * LogRow fills the columns, leaving to a helper those whose wording depends on the event's kind,
 * outcome or sign; Serbian wording is chosen by matching the English text an event carries, and a
 * text with no match is shown as it came. The SQL and outcome cells are brought onto one line at
 * once, the others only when LogLine joins them. What is kept between calls is the last minute's
 * text, one for each thread, and tables and patterns built at first use.
 */
#include "tracewindow/LogRow.h"

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QStringView>
#include <algorithm>
#include <climits>
#include <utility>

#include "data/trace/SqlWithLiterals.h"

namespace tracewindow {

namespace {

using data::trace::Event;
using data::trace::EventKind;
using data::trace::Outcome;

QString OnOneLine(QString text) {
  const auto breaksLine = [](QChar c) { return c == '\n' || c == '\r' || c == '\t'; };
  // Read first: writing through the text would copy it even where nothing changes.
  if (std::none_of(std::as_const(text).begin(), std::as_const(text).end(), breaksLine)) return text;
  for (QChar& c : text)
    if (breaksLine(c)) c = ' ';
  return text;
}

// Turning a moment into local time reads the time zone's rules each time,
// a file access for every row painted; the events of a burst share their
// minute, and a zone's offset only changes at the turn of a minute.
QString TimeText(std::int64_t micros) {
  constexpr std::int64_t kMinute = 60'000;
  // Each thread has its own, so no lock is needed. No minute worked out below can equal INT64_MIN,
  // so the first call always fills the text.
  thread_local std::int64_t shownMinute = INT64_MIN;
  thread_local QString hourAndMinute;
  // Both divisions round down, not towards zero, so that a moment before 1970 falls in the minute
  // it belongs to: -1 microsecond is millisecond -1 and minute -1, which leaves 59999 within it
  // and reads as 59.999.
  const std::int64_t millis = micros >= 0 ? micros / 1000 : -((-micros + 999) / 1000);
  const std::int64_t minute = millis >= 0 ? millis / kMinute : -((-millis + kMinute - 1) / kMinute);
  if (minute != shownMinute) {
    hourAndMinute = QDateTime::fromMSecsSinceEpoch(minute * kMinute).toString("HH:mm:");
    shownMinute = minute;
  }
  // Between 0 and 59999 thanks to the rounding down, so each expression below gives a single
  // digit: 7042 becomes 07.042.
  const int within = static_cast<int>(millis - minute * kMinute);
  const char16_t secondsAndMillis[] = {char16_t(u'0' + within / 10'000), char16_t(u'0' + within / 1000 % 10), u'.',
                                       char16_t(u'0' + within / 100 % 10), char16_t(u'0' + within / 10 % 10),
                                       char16_t(u'0' + within % 10)};
  QString text;
  text.reserve(hourAndMinute.size() + 6);
  text.append(hourAndMinute).append(QStringView(secondsAndMillis, 6));
  return text;
}

// The data layer words what a call that sent nothing did in its own
// language; the window tells the learner in the window's.
QString CallText(const std::string& told) {
  static const QHash<QString, QString> words = {
      {"no current row", "nema tekućeg reda"},
      {"a new row, not yet sent", "nov red, još nije poslat"},
      {"the current row's change dropped, nothing sent", "izmena tekućeg reda odbačena, ništa nije poslato"},
      {"the current row marked deleted, to be sent by UpdateBatch", "tekući red označen kao obrisan; šalje ga UpdateBatch"},
  };
  const QString text = QString::fromStdString(told);
  // The number differs from call to call, so this wording is matched by a pattern and not looked
  // up: "row 12" becomes "red 12".
  static const QRegularExpression row("^row (\\d+)$");
  if (const QRegularExpressionMatch m = row.match(text); m.hasMatch()) return "red " + m.captured(1);
  return words.value(text, text);
}

QString ConflictText(const std::string& told) {
  const QString reason = QString::fromStdString(told);
  // The whole text has to match, and both counts are carried over: 3 of 10 rows reads as "sukob: 3
  // od 10 redova" and so on.
  static const QRegularExpression group("^(\\d+) of the (\\d+) rows were changed or deleted by another user after they were read$");
  if (const QRegularExpressionMatch m = group.match(reason); m.hasMatch())
    return QStringLiteral("sukob: %1 od %2 redova drugi korisnik je promenio ili obrisao posle čitanja")
        .arg(m.captured(1), m.captured(2));
  // A conflict that came without a reason is told as that of a single row; a reason not known here
  // follows the prefix untranslated.
  if (reason.isEmpty() || reason == "the row was changed or deleted by another user after it was read")
    return QStringLiteral("sukob: drugi korisnik je promenio ili obrisao red posle čitanja");
  return QStringLiteral("sukob: ") + reason;
}

// Only a statement has its values written into its text; a call's text is put in the window's
// words, and that of the other kinds is shown unchanged.
QString SqlText(const Event& e) {
  if (e.kind == EventKind::Call) return CallText(e.sql.str());
  if (e.kind != EventKind::Statement) return QString::fromStdString(e.sql.str());
  return QString::fromStdString(data::trace::SqlWithLiterals(e.sql.str(), e.values));
}

// Milliseconds with three decimals, written from the whole microseconds as
// a number of a double's would write them, without the double's formatting.
QString DurationText(const Event& e) {
  if (e.kind == EventKind::Call || e.kind == EventKind::Attachment) return QString();
  const std::int64_t micros = e.durationMicros;
  // Negated as an unsigned number, since negating the lowest int64 as a signed one would overflow.
  const std::uint64_t magnitude = micros < 0 ? 0 - static_cast<std::uint64_t>(micros) : static_cast<std::uint64_t>(micros);
  const unsigned thousandths = static_cast<unsigned>(magnitude % 1000);
  const char16_t decimals[] = {u'.', char16_t(u'0' + thousandths / 100), char16_t(u'0' + thousandths / 10 % 10),
                               char16_t(u'0' + thousandths % 10), u' ', u'm', u's'};
  QString text = QString::number(magnitude / 1000);
  // The sign is set apart because the whole part may be zero: -5 microseconds give "0", then "-0",
  // and at last "-0.005 ms".
  if (micros < 0) text.prepend(u'-');
  return text.append(QStringView(decimals, 7));
}

QString OutcomeText(const Event& e) {
  const QString reason = QString::fromStdString(e.reason);
  switch (e.outcome) {
    case Outcome::Done: return SendsNothing(e) ? QString() : QStringLiteral("gotovo");
    case Outcome::Conflict: return ConflictText(e.reason);
    case Outcome::Refused:
      return reason.isEmpty() ? QStringLiteral("odbijeno") : QStringLiteral("odbijeno: ") + reason;
  }
  return QString();
}

}  // namespace

// The titles stand in the order of LogColumn, whose values index the cells of a row; a column
// added or moved there must be added or moved here too.
QStringList LogColumnTitles() {
  static const QStringList titles{"Vreme", "Prozor", "Poziv", "SQL sa vrednostima", "Redova", "Trajanje", "Ishod"};
  return titles;
}

LogRowTexts LogRow(const Event& e) {
  LogRowTexts row;
  row[kTime] = TimeText(e.timeMicros);
  row[kWindow] = QString::fromStdString(e.window);
  row[kCall] = QString::fromStdString(e.call);
  row[kSql] = OnOneLine(SqlText(e));
  // A negative count, such as a record's default of -1, leaves the cell empty, while zero rows are
  // shown as 0.
  row[kRows] = e.rows >= 0 ? QString::number(e.rows) : QString();
  row[kDuration] = DurationText(e);
  row[kOutcome] = OnOneLine(OutcomeText(e));
  return row;
}

LogRowTexts DroppedRow(std::uint64_t dropped, std::size_t capacity) {
  LogRowTexts row;
  // Each arg fills the lowest marker left, so the dropped count has to come before the capacity.
  row[kSql] = QStringLiteral("… %1 starijih događaja ispalo je iz dnevnika (on čuva poslednjih %2)")
                  .arg(dropped)
                  .arg(capacity);
  return row;
}

QString LogLine(const LogRowTexts& row) {
  QStringList cells;
  // LogRow leaves the window and the call as they came, and a tab in either would shift the cells
  // after it; a cell already on one line passes through unchanged.
  for (const QString& cell : row) cells << OnOneLine(cell);
  return cells.join('\t');
}

}  // namespace tracewindow
