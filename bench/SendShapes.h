// The three shapes of a batch send that every send bench times: every row
// changing the same column (the shape a grouped statement serves), rows
// changing different columns in turn (no group fits), and a learner's send
// of 12 rows. Each shape is sent by the data layer and by two plain sqlite3
// loops: one running the statements the layer runs row by row, with the
// optimistic check, and one with the key alone.
#pragma once

#include <sqlite3.h>

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/ChangedRows.h"

namespace bench {

struct SendShape {
  std::string name;  // as the ratio lines name it, with its rows
  long rows = 0;
  bool columnsInTurn = false;
};

// The shapes, the first two of `rows` rows.
inline std::vector<SendShape> SendShapes(long rows) {
  const std::string n = std::to_string(rows);
  return {{"same_column_" + n, rows, false}, {"columns_in_turn_" + n, rows, true}, {"12_rows", 12, true}};
}

// Four text columns that no rule of the table ties to another, so that
// each row in turn changes a different one.
inline constexpr std::array<const char*, 4> kColumnsInTurn = {"Telefon", "Prezime", "Ime", "Password"};

// The column that row n (from 1) changes.
inline std::size_t ColumnIndexOf(const SendShape& shape, long n) {
  return shape.columnsInTurn ? static_cast<std::size_t>(n % static_cast<long>(kColumnsInTurn.size())) : 0;
}

// The value row n gets; `round` makes every round's values new, so that
// every row really changes.
inline std::string NewValueOf(int round, long n) { return "08" + std::to_string(round) + " " + std::to_string(n); }

// The users table's first rows in a client recordset on `connection`, each
// changed as its shape says.
inline ChangedRows ChangeShapeOn(std::shared_ptr<data::Connection> connection, const SendShape& shape, int round) {
  ChangedRows b;
  b.conn = std::move(connection);
  b.rs = std::make_unique<data::Recordset>();
  b.rs->SetCursorLocation(data::adUseClient);
  b.rs->Open("SELECT * FROM tbl_Korisnici WHERE \"UserID\" <= " + std::to_string(shape.rows), b.conn,
             data::adOpenDynamic, data::adLockBatchOptimistic);
  long n = 0;
  for (b.rs->MoveFirst(); !b.rs->Eof(); b.rs->MoveNext()) {
    ++n;
    b.rs->Fields(kColumnsInTurn[ColumnIndexOf(shape, n)]).SetValue(data::Value::Text(NewValueOf(round, n)));
  }
  return b;
}

// The same on a connection of its own to the file.
inline ChangedRows ChangeShape(const fs::path& file, const SendShape& shape, int round) {
  auto connection = std::make_shared<data::Connection>();
  connection->Open(ConnectionString(file));
  return ChangeShapeOn(std::move(connection), shape, round);
}

// The same rows for the plain loops: each row's key, the column it changes,
// the value it had when read and its new one, and a connection opened
// before the clock starts, as the layer's is.
struct PlainShape {
  struct Row {
    sqlite3_int64 key = 0;
    std::size_t column = 0;
    std::optional<std::string> read;
    std::string value;
  };
  std::unique_ptr<Db> db;
  std::vector<Row> rows;
};

inline PlainShape ReadShape(const fs::path& file, const SendShape& shape, int round) {
  PlainShape p;
  p.db = std::make_unique<Db>(file);
  Stmt s(*p.db, "SELECT UserID, Telefon, Prezime, Ime, Password FROM tbl_Korisnici WHERE UserID <= " +
                    std::to_string(shape.rows));
  long n = 0;
  while (s.Step()) {
    ++n;
    PlainShape::Row row;
    row.key = sqlite3_column_int64(s.get(), 0);
    row.column = ColumnIndexOf(shape, n);
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 1 + static_cast<int>(row.column)));
    if (t) row.read = t;
    row.value = NewValueOf(round, n);
    p.rows.push_back(std::move(row));
  }
  return p;
}

// Sends the rows in one transaction, a prepared statement for each column
// prepared as it is first needed; `checked` adds the optimistic check the
// layer makes. Gives the rows that were not saved.
inline long SendPlainShape(const PlainShape& p, bool checked) {
  const Db& db = *p.db;
  db.Exec("BEGIN");
  std::array<std::unique_ptr<Stmt>, kColumnsInTurn.size()> updates;
  long missed = 0;
  for (const PlainShape::Row& row : p.rows) {
    std::unique_ptr<Stmt>& update = updates[row.column];
    if (!update) {
      const std::string column = std::string("\"") + kColumnsInTurn[row.column] + "\"";
      update = std::make_unique<Stmt>(
          db, "UPDATE \"tbl_Korisnici\" SET " + column + " = ?1 WHERE \"UserID\"" +
                  (checked ? " IS ?2 AND " + column + " IS ?3" : " = ?2"));
    }
    sqlite3_stmt* s = update->get();
    sqlite3_bind_text(s, 1, row.value.data(), static_cast<int>(row.value.size()), SQLITE_STATIC);
    sqlite3_bind_int64(s, 2, row.key);
    if (checked) {
      if (row.read) sqlite3_bind_text(s, 3, row.read->data(), static_cast<int>(row.read->size()), SQLITE_STATIC);
      else sqlite3_bind_null(s, 3);
    }
    update->Step();
    update->Reset();
    if (sqlite3_changes(db.get()) != 1) ++missed;
  }
  db.Exec("COMMIT");
  return missed;
}

// The three contenders of one shape, in the order the ratio lines take
// them: the layer, the checked loop, the plain loop. Each round's values
// are new.
inline std::vector<Contender> ShapeContenders(const fs::path& file, const SendShape& shape, ChangedRows& ours,
                                              PlainShape& checked, PlainShape& plain) {
  static int round = 0;
  const auto noneMissed = [](long missed) {
    if (missed != 0) throw std::runtime_error("a plain loop missed rows");
  };
  return {
      {[&file, &ours, shape] { ours = ChangeShape(file, shape, ++round); },
       [&ours] { return Seconds([&] { ours.rs->UpdateBatch(data::adAffectAll); }); }},
      {[&file, &checked, shape] { checked = ReadShape(file, shape, ++round); },
       [&checked, noneMissed] {
         long missed = 0;
         const double s = Seconds([&] { missed = SendPlainShape(checked, true); });
         noneMissed(missed);
         return s;
       }},
      {[&file, &plain, shape] { plain = ReadShape(file, shape, ++round); },
       [&plain, noneMissed] {
         long missed = 0;
         const double s = Seconds([&] { missed = SendPlainShape(plain, false); });
         noneMissed(missed);
         return s;
       }},
  };
}

}  // namespace bench
