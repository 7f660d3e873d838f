#pragma once

#include <functional>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"

namespace bench {

// A client recordset of the users table's first rows, every one changed and
// waiting for a batch send.
struct ChangedRows {
  std::shared_ptr<data::Connection> conn;
  std::unique_ptr<data::Recordset> rs;
};

inline ChangedRows OpenUsers(const fs::path& file, long rows) {
  ChangedRows b;
  b.conn = std::make_shared<data::Connection>();
  b.conn->Open(ConnectionString(file));
  b.rs = std::make_unique<data::Recordset>();
  b.rs->SetCursorLocation(data::adUseClient);
  b.rs->Open("SELECT * FROM tbl_Korisnici WHERE UserID <= " + std::to_string(rows), b.conn, data::adOpenDynamic,
             data::adLockBatchOptimistic);
  return b;
}

// Sets every row's telephone to `phoneOf(n)` for its place n from 1; a
// telephone never used before makes each send really change every row.
// Rows that all change the same column go to the database in groups.
inline ChangedRows ChangeEveryPhone(const fs::path& file, long rows, const std::function<std::string(long n)>& phoneOf) {
  ChangedRows b = OpenUsers(file, rows);
  long n = 0;
  for (b.rs->MoveFirst(); !b.rs->Eof(); b.rs->MoveNext()) b.rs->Fields("Telefon").SetValue(data::Value::Text(phoneOf(++n)));
  return b;
}

// As ChangeEveryPhone, but every 100th row changes its surname instead:
// each run of rows that change the same column is then shorter than a
// group, so every row goes in a statement of its own (nearly all of them
// the same one) and the send tells an event for each.
inline ChangedRows ChangeRowsOneByOne(const fs::path& file, long rows, const std::function<std::string(long n)>& valueOf) {
  ChangedRows b = OpenUsers(file, rows);
  long n = 0;
  for (b.rs->MoveFirst(); !b.rs->Eof(); b.rs->MoveNext()) {
    ++n;
    b.rs->Fields(n % 100 ? "Telefon" : "Prezime").SetValue(data::Value::Text(valueOf(n)));
  }
  return b;
}

}  // namespace bench
