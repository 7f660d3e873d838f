#pragma once

#include <string_view>

#include "data/engine/Database.h"

namespace data::sample {

// The sample written in one transaction: rolled back unless committed, so a
// sample that fails halfway leaves the database as it was.
struct SampleTransaction {
  explicit SampleTransaction(engine::Database& db) : db(db) { db.Begin(); }
  ~SampleTransaction() {
    if (!committed) db.Rollback();
  }
  SampleTransaction(const SampleTransaction&) = delete;
  SampleTransaction& operator=(const SampleTransaction&) = delete;

  engine::Database& db;
  bool committed = false;
};

// Runs every statement of `script`, in order, stepping each to its end.
inline void RunScript(engine::Database& db, std::string_view script) {
  while (auto statement = db.Prepare(script, &script))
    while (statement->Step()) {
    }
}

}  // namespace data::sample
