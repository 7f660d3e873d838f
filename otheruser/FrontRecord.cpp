/*
 * Finds the record window in front and the row it stands on. RecordHostInFront tries the
 * candidates in order of preference, and RowOf turns the state of that window's recordset into a
 * RowInFront. Both lean on IsShown, since a remembered host may be gone.
 */
#include "otheruser/FrontRecord.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

#include "common/RecordHost.h"
#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"

namespace otheruser {

bool IsShown(const common::RecordHost* host) {
  const auto& all = common::RecordHost::All();
  // The pointer is looked up among the loaded hosts before it is used, because it may belong to a
  // host already destroyed.
  if (!host || std::find(all.begin(), all.end(), host) == all.end()) return false;
  const QWidget* window = host->HostWindow();
  return window && window->isVisible();
}

common::RecordHost* RecordHostInFront(common::RecordHost* lastInFront) {
  // A window the learner works in comes first (the console beside a chapter),
  // then the chapter that holds the program modal.
  const QWidget* active = QApplication::activeWindow();
  for (common::RecordHost* host : common::RecordHost::All())
    if (active && host->HostWindow() == active && IsShown(host)) return host;
  const QWidget* modal = QApplication::activeModalWidget();
  for (common::RecordHost* host : common::RecordHost::All())
    if (modal && host->HostWindow() == modal) return host;
  if (IsShown(lastInFront)) return lastInFront;
  for (common::RecordHost* host : common::RecordHost::All())
    if (IsShown(host)) return host;
  return nullptr;
}

RowInFront RowOf(const common::RecordHost* host, const std::string& keyColumn) {
  RowInFront row;
  if (!IsShown(host)) return row;
  // The window is known to be shown from here on, so the early returns mean NoRow and no longer
  // NoWindow.
  row.kind = RowInFront::Kind::NoRow;
  const data::Recordset* rs = host->HeldRecordset();
  try {
    if (!rs || rs->State() != data::adStateOpen || rs->Bof() || rs->Eof()) return row;
    if (rs->EditMode() == data::adEditAdd || rs->EditMode() == data::adEditDelete) {
      row.kind = rs->EditMode() == data::adEditAdd ? RowInFront::Kind::NotInDatabaseYet : RowInFront::Kind::NoRow;
      return row;
    }
    // The original value is asked for because an edited but unsaved key would name a row the
    // database does not have.
    data::Value key = rs->Fields(keyColumn).OriginalValue();
    if (key.IsNull() || key.IsEmpty()) {
      row.kind = RowInFront::Kind::NotInDatabaseYet;
      return row;
    }
    row.kind = RowInFront::Kind::Row;
    row.key = std::move(key);
  } catch (const data::RuntimeError&) {
    row.kind = RowInFront::Kind::NoRow;  // a recordset that cannot tell its row stands on none
  }
  return row;
}

}  // namespace otheruser
