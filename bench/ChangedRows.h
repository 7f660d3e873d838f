#pragma once

#include <functional>
#include <memory>
#include <string>

#include "bench/BenchSupport.h"
#include "data/Connection.h"
#include "data/Recordset.h"

namespace bench {

// A client recordset of the users table's first rows, every one changed and
// waiting for a batch send.
struct ChangedRows {
  std::shared_ptr<data::Connection> conn;
  std::unique_ptr<data::Recordset> rs;
};

// Sets every row's telephone to `phoneOf(n)` for its place n from 1; a
// telephone never used before makes each send really change every row.
inline ChangedRows ChangeEveryPhone(const fs::path& file, long rows, const std::function<std::string(long n)>& phoneOf) {
  ChangedRows b;
  b.conn = std::make_shared<data::Connection>();
  b.conn->Open(ConnectionString(file));
  b.rs = std::make_unique<data::Recordset>();
  b.rs->SetCursorLocation(data::adUseClient);
  b.rs->Open("SELECT * FROM tbl_Korisnici WHERE UserID <= " + std::to_string(rows), b.conn, data::adOpenDynamic,
             data::adLockBatchOptimistic);
  long n = 0;
  for (b.rs->MoveFirst(); !b.rs->Eof(); b.rs->MoveNext()) b.rs->Fields("Telefon").SetValue(data::Value::Text(phoneOf(++n)));
  return b;
}

}  // namespace bench
