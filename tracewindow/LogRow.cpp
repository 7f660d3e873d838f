#include "tracewindow/LogRow.h"

#include <QDateTime>

#include "data/trace/SqlWithLiterals.h"

namespace tracewindow {

namespace {

using data::trace::Event;
using data::trace::EventKind;
using data::trace::Outcome;

QString OnOneLine(QString text) {
  for (QChar& c : text)
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  return text;
}

QString TimeText(std::int64_t micros) {
  return QDateTime::fromMSecsSinceEpoch(micros / 1000).toString("HH:mm:ss.zzz");
}

QString SqlText(const Event& e) {
  if (e.kind != EventKind::Statement) return QString::fromStdString(e.sql.str());
  return QString::fromStdString(data::trace::SqlWithLiterals(e.sql.str(), e.values));
}

QString DurationText(const Event& e) {
  if (e.kind == EventKind::Call || e.kind == EventKind::Attachment) return QString();
  return QString::number(static_cast<double>(e.durationMicros) / 1000.0, 'f', 3) + " ms";
}

QString OutcomeText(const Event& e) {
  const QString reason = QString::fromStdString(e.reason);
  switch (e.outcome) {
    case Outcome::Done: return SendsNothing(e) ? QString() : QStringLiteral("gotovo");
    case Outcome::Conflict:
      return reason.isEmpty() ? QStringLiteral("sukob") : QStringLiteral("sukob: ") + reason;
    case Outcome::Refused:
      return reason.isEmpty() ? QStringLiteral("odbijeno") : QStringLiteral("odbijeno: ") + reason;
  }
  return QString();
}

}  // namespace

QStringList LogColumnTitles() {
  return {"Vreme", "Prozor", "Poziv", "SQL sa vrednostima", "Redova", "Trajanje", "Ishod"};
}

LogRowTexts LogRow(const Event& e) {
  LogRowTexts row;
  row[kTime] = TimeText(e.timeMicros);
  row[kWindow] = QString::fromStdString(e.window);
  row[kCall] = QString::fromStdString(e.call);
  row[kSql] = OnOneLine(SqlText(e));
  row[kRows] = e.rows >= 0 ? QString::number(e.rows) : QString();
  row[kDuration] = DurationText(e);
  row[kOutcome] = OnOneLine(OutcomeText(e));
  return row;
}

LogRowTexts DroppedRow(std::uint64_t dropped, std::size_t capacity) {
  LogRowTexts row;
  row[kSql] = QStringLiteral("… %1 starijih događaja ispalo je iz dnevnika (on čuva poslednjih %2)")
                  .arg(dropped)
                  .arg(capacity);
  return row;
}

QString LogLine(const LogRowTexts& row) {
  QStringList cells;
  for (const QString& cell : row) cells << OnOneLine(cell);
  return cells.join('\t');
}

}  // namespace tracewindow
