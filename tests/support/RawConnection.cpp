/*
 * Runs SQL on one SQLite connection and reports errors through EXPECT_EQ, which fails the test but
 * lets it go on. Rows and ExecForEach both get their statement from Prepare; its owner finalizes
 * it when they return, so it does not outlive the connection.
 */
#include "tests/support/RawConnection.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testsupport {

namespace {

constexpr int kLockWaitMs = 5000;

struct Finalize {
  void operator()(sqlite3_stmt* stmt) const noexcept { sqlite3_finalize(stmt); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

Statement Prepare(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &raw, nullptr);
  // The pointer stays null after a failed prepare, so callers test the statement before they step
  // it.
  Statement stmt(raw);
  EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << sqlite3_errmsg(db);
  return stmt;
}

std::optional<std::string> CellText(sqlite3_stmt* stmt, int column) {
  if (sqlite3_column_type(stmt, column) == SQLITE_NULL) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)));
}

}  // namespace

void RawConnection::Close::operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }

RawConnection::RawConnection(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // SQLite usually gives a handle even when opening fails, so it is owned before rc is checked and
  // is closed either way.
  db_.reset(raw);
  EXPECT_EQ(rc, SQLITE_OK) << "cannot open " << file << ": " << sqlite3_errstr(rc);
  sqlite3_busy_timeout(db_.get(), kLockWaitMs);
}

int RawConnection::Exec(const std::string& sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, &message);
  EXPECT_EQ(rc, SQLITE_OK) << sql << ": " << (message ? message : "");
  // SQLite allocated the message and must free it; null is accepted when there was no error.
  sqlite3_free(message);
  return rc;
}

std::string RawConnection::LastMessage() const { return sqlite3_errmsg(db_.get()); }

std::vector<Cells> RawConnection::Rows(const std::string& sql) {
  std::vector<Cells> rows;
  Statement stmt = Prepare(db_.get(), sql);
  if (!stmt) return rows;
  while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
    Cells cells;
    for (int c = 0; c < sqlite3_column_count(stmt.get()); ++c) cells.push_back(CellText(stmt.get(), c));
    rows.push_back(std::move(cells));
  }
  return rows;
}

void RawConnection::ExecForEach(const std::string& sql, const std::vector<Cells>& rows) {
  Statement stmt = Prepare(db_.get(), sql);
  if (!stmt) return;
  for (const Cells& cells : rows) {
    // A statement that has been stepped must be reset before it is bound again. Reset keeps the
    // old bindings, so a row shorter than the one before would reuse that row's last cells.
    sqlite3_reset(stmt.get());
    for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
      const auto& cell = cells[static_cast<std::size_t>(c)];
      // Parameters count from 1 and cells from 0, hence c + 1. SQLITE_TRANSIENT makes SQLite copy
      // the text.
      if (cell)
        sqlite3_bind_text(stmt.get(), c + 1, cell->c_str(), static_cast<int>(cell->size()), SQLITE_TRANSIENT);
      else
        sqlite3_bind_null(stmt.get(), c + 1);
    }
    EXPECT_EQ(sqlite3_step(stmt.get()), SQLITE_DONE) << sql << ": " << sqlite3_errmsg(db_.get());
  }
}

}  // namespace testsupport
