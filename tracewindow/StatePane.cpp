/*
 * Shows one recordset state as a column of labelled facts above a list of its pending rows. Show
 * turns the state into texts, which ShowFacts and ShowPending compare with what the widgets
 * already hold, so that an unchanged state leaves the facts and the list untouched. The widgets
 * are the only memory of what was shown last: no copy of the state is kept, and Facts reads its
 * lines back from them.
 */
#include "tracewindow/StatePane.h"

#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <array>

#include "data/trace/SqlWithLiterals.h"
#include "tracewindow/FactLabel.h"

namespace tracewindow {

namespace {

using data::trace::PendingRow;
using data::trace::RecordsetState;

// In the order of the Fact enum, one name for each value before kFacts: the constructor and
// Facts() pair name and value by index alone.
const char* const kFactNames[] = {"Prozor",         "CursorLocation", "CursorType",       "LockType",
                                  "Veza",           "BOF",            "EOF",              "AbsolutePosition",
                                  "RecordCount",    "EditMode"};

const QString kPendingTitle = QStringLiteral("Redovi koji čekaju slanje:");

QString YesNo(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }

// The numbers are ADO's EditModeEnum, whose values are single bits, so 3 is no mode of its own and
// is shown as a plain number like any other unnamed value.
QString EditModeText(long mode) {
  switch (mode) {
    case 0: return "adEditNone";
    case 1: return "adEditInProgress";
    case 2: return "adEditAdd";
    case 4: return "adEditDelete";
    default: return QString::number(mode);
  }
}

// ADO tells a position that is no row as a negative number; real positions count from 1 and are
// shown as they are.
QString PositionText(long position) {
  switch (position) {
    case -1: return "adPosUnknown (-1)";
    case -2: return "adPosBOF (-2)";
    case -3: return "adPosEOF (-3)";
    default: return QString::number(position);
  }
}

QString StatusText(PendingRow::Status status) {
  switch (status) {
    case PendingRow::Status::New: return "nov";
    case PendingRow::Status::Changed: return "izmenjen";
    case PendingRow::Status::Deleted: return "obrisan";
    case PendingRow::Status::Conflict: return "sukob";
    case PendingRow::Status::Refused: return "odbijen";
  }
  // Reached only by a value that is none of the enumerators above; the cell then stays blank.
  return QString();
}

// Emptiness is asked first, so an empty value reads as a word of its own and never reaches
// SqlLiteral.
QString Literal(const data::Value& v) {
  if (v.IsEmpty()) return QStringLiteral("(prazno)");
  return QString::fromStdString(data::trace::SqlLiteral(v));
}

// Two fields A and B whose literals go from 1 to 2 and from 3 to 4 give "A: 1 -> 2; B: 3 -> 4"; a
// row without fields gives an empty text.
QString ChangesText(const PendingRow& row) {
  QStringList changes;
  for (const auto& field : row.fields)
    changes << QString::fromStdString(field.name) + ": " + Literal(field.before) + " -> " + Literal(field.after);
  return changes.join("; ");
}

}  // namespace

StatePane::StatePane(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  auto* facts = new QFormLayout;
  for (int i = 0; i < kFacts; ++i) {
    names_[i] = new QLabel(QString(kFactNames[i]) + ":", this);
    // The value is named by what it shows, and its name's label is tied to
    // it: a screen reader reads "Prozor: frmChapter35", on the line and on the value.
    values_[i] = new FactLabel(this);
    names_[i]->setBuddy(values_[i]);
    facts->addRow(names_[i], values_[i]);
  }
  layout->addLayout(facts);
  pendingTitle_ = new FactLabel(kPendingTitle, this);
  layout->addWidget(pendingTitle_);
  pending_ = new QTreeWidget(this);
  pending_->setAccessibleName("Redovi koji čekaju slanje");
  pending_->setRootIsDecorated(false);
  pending_->setUniformRowHeights(true);
  pending_->setHeaderLabels({"Red", "Stanje", "Izmene (staro -> novo)"});
  pending_->header()->setStretchLastSection(true);
  pending_->setColumnWidth(0, 50);
  pending_->setColumnWidth(1, 80);
  pendingTitle_->setBuddy(pending_);
  layout->addWidget(pending_, 1);
  // Comes last, because Show writes into the labels, the title and the list made above.
  Show(nullptr);
}

// The state is read only during the call and no pointer to it is kept, so the caller may change or
// free it afterwards.
void StatePane::Show(const RecordsetState* state) {
  std::array<QString, kFacts> facts;
  if (!state) {
    facts.fill("—");
    facts[kWindow] = "nijedan recordset još nije prijavio stanje";
    ShowFacts(facts);
    // Clearing resets the view even when it has no rows, so an empty list is left alone.
    if (pending_->topLevelItemCount() > 0) pending_->clear();
    pendingTitle_->setText(kPendingTitle);
    return;
  }
  const RecordsetState& s = *state;
  facts[kWindow] = QString::fromStdString(s.window) + (s.open ? QString() : QStringLiteral(" (zatvoren)"));
  facts[kCursorLocation] = QString::fromStdString(s.cursorLocation);
  facts[kCursorType] = QString::fromStdString(s.cursorType);
  facts[kLockType] = QString::fromStdString(s.lockType);
  facts[kConnected] = s.connected ? "povezan" : "odvojen (bez veze)";
  facts[kBof] = YesNo(s.bof);
  facts[kEof] = YesNo(s.eof);
  facts[kAbsolutePosition] = PositionText(s.absolutePosition);
  facts[kRecordCount] = QString::number(s.recordCount);
  facts[kEditMode] = EditModeText(s.editMode);
  ShowFacts(facts);
  ShowPending(s);
}

// Each changed fact asks for its own repaint, and the window's painting
// then works through as many pieces of the screen; asked for once more as
// one piece, the column they stand in, it works through one.
void StatePane::ShowFacts(const std::array<QString, kFacts>& facts) {
  // Grows to the smallest rectangle around all changed values: if the second and fourth change, it
  // also covers the third between them. It stays empty when nothing changed, and then no repaint
  // is asked for.
  QRect changed;
  for (int i = 0; i < kFacts; ++i) {
    if (values_[i]->text() == facts[i]) continue;
    values_[i]->setText(facts[i]);
    changed |= values_[i]->geometry();
  }
  if (!changed.isEmpty()) update(changed);
}

// Rebuilding the list resets its view, which repaints it and forgets where
// the learner scrolled to; a burst of calls mostly leaves the rows as they were.
void StatePane::ShowPending(const RecordsetState& s) {
  // The rows are made into texts first, since texts are what the list holds and what ListsRows can
  // compare.
  QList<QStringList> rows;
  rows.reserve(static_cast<qsizetype>(s.pending.size()));
  for (const PendingRow& row : s.pending)
    rows << QStringList{QString::number(row.position), StatusText(row.status), ChangesText(row)};
  if (!ListsRows(rows)) {
    pending_->clear();
    QList<QTreeWidgetItem*> items;
    // The tree takes ownership of the items when they are added, and clear() deletes them at the
    // next rebuild.
    for (const QStringList& row : rows) items << new QTreeWidgetItem(row);
    pending_->addTopLevelItems(items);
  }
  // The total may exceed the rows the state carries: 250 waiting with 100 carried gives "Redovi
  // koji čekaju slanje: 250 (prikazano prvih 100)".
  QString title = kPendingTitle + QStringLiteral(" %1").arg(s.pendingTotal);
  if (s.pendingTotal > s.pending.size()) title += QStringLiteral(" (prikazano prvih %1)").arg(s.pending.size());
  pendingTitle_->setText(title);
}

// True when the list already shows exactly these texts in this order. The counts are compared
// first, so topLevelItem(i) finds an item for every i in the loop.
bool StatePane::ListsRows(const QList<QStringList>& rows) const {
  if (pending_->topLevelItemCount() != rows.size()) return false;
  for (int i = 0; i < rows.size(); ++i) {
    const QTreeWidgetItem* item = pending_->topLevelItem(i);
    for (int c = 0; c < rows[i].size(); ++c)
      if (item->text(c) != rows[i][c]) return false;
  }
  return true;
}

// Read from the widgets rather than from a state, so it tells what is really on screen, including
// the placeholders shown before any state came.
QString StatePane::Facts() const {
  QStringList lines;
  for (int i = 0; i < kFacts; ++i) lines << QString(kFactNames[i]) + ": " + values_[i]->text();
  lines << pendingTitle_->text();
  for (int i = 0; i < pending_->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = pending_->topLevelItem(i);
    lines << item->text(0) + " | " + item->text(1) + " | " + item->text(2);
  }
  return lines.join('\n');
}

}  // namespace tracewindow
