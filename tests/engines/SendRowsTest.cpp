// The engine's one call for a send (Database::SendRows), asked directly on
// both engines: whichever way the rows travel (one statement a row, a
// grouped UPDATE for a long run on the file, one pipeline on the server),
// every row ends saved, in conflict or refused, told in the order sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "data/connection/Connection.h"
#include "data/engine/Database.h"
#include "data/engine/RowSend.h"
#include "tests/engines/Backend.h"

namespace {

using data::engine::Cell;
using data::engine::ColumnMask;
using data::engine::Parameter;
using data::engine::RowChange;
using data::engine::RowSide;
using data::engine::SendRow;
using data::engine::Statement;
using enginetest::Engine;

// The test's table: a key, a name that must not be empty and a note that must not be 'bad'.
constexpr std::size_t kId = 0, kName = 1, kNote = 2;
using Values = std::vector<std::optional<std::string>>;  // nullopt: Null; the key as its digits

struct TestRow {
  RowChange change = RowChange::Update;
  Values read, now;
};

// Rows given as the layer gives them, each value bound as text or a whole
// number; every outcome written down as a line, in the order told.
class Rows final : public data::engine::RowsToSend {
 public:
  explicit Rows(std::vector<TestRow> rows) : rows_(std::move(rows)) {}

  bool Next(SendRow& row) override {
    if (next_ == rows_.size()) return false;
    const TestRow& r = rows_[next_];
    row = SendRow{};
    row.change = r.change;
    row.columns = ColumnMask(3);
    for (std::size_t c = 0; c < 3; ++c)
      if (r.change == RowChange::Insert ? r.now[c].has_value() : r.change == RowChange::Update && r.now[c] != r.read[c])
        row.columns.Set(c);
    const Values& keyed = r.change == RowChange::Insert ? r.now : r.read;
    row.keyGiven = keyed[kId].has_value();
    row.integerKey = r.change != RowChange::Insert;
    row.key = row.integerKey ? std::stoll(*r.read[kId]) : 0;
    row.row = static_cast<std::int64_t>(next_++);
    return true;
  }
  void Bind(Statement& s, int first, const SendRow& row, std::span<const Parameter> parameters, bool) override {
    const TestRow& r = rows_[static_cast<std::size_t>(row.row)];
    int at = first;
    for (const Parameter& p : parameters) {
      const std::optional<std::string>& v = (p.side == RowSide::Read ? r.read : r.now)[p.column];
      if (!v) s.BindNull(at);
      else if (p.column == kId) s.BindInteger(at, std::stoll(*v));
      else s.BindText(at, *v, data::engine::TextLifetime::OutlivesBinding);
      ++at;
    }
  }
  void Saved(const SendRow& row, const Statement* stored) override {
    told.push_back(Line(row) + "saved" + (stored ? " as " + Text(stored->Column(kId)) : ""));
  }
  void Conflict(const SendRow& row, const Statement* inDatabase) override {
    told.push_back(Line(row) + (inDatabase ? "changed: note " + Text(inDatabase->Column(kNote)) : "gone"));
  }
  void Refused(const SendRow& row, const data::engine::Failure& refusal) override {
    told.push_back(Line(row) + "refused" + (data::engine::IsOneRowsRefusal(refusal.kind) ? "" : " whole"));
  }
  bool Telling() const noexcept override { return true; }
  void NoteBoundIdentity(const Statement&, int, std::int64_t) noexcept override {}
  void Starting(const Statement&) noexcept override {}
  void Ran(const Statement* statement, std::string_view sql, const data::engine::RowRunTold&) noexcept override {
    if (sql.empty() && statement) sql = statement->Text();
    if (sql.find("FROM (VALUES") != std::string_view::npos) ++groupedRuns;
  }

  std::vector<std::string> told;
  int groupedRuns = 0;

 private:
  static std::string Text(const Cell& cell) {
    if (cell.type == Cell::Type::Integer) return std::to_string(cell.integer);
    if (cell.type == Cell::Type::Null) return "Null";
    return std::string(cell.Bytes());
  }
  static std::string Line(const SendRow& row) { return "row " + std::to_string(row.row) + ": "; }

  std::vector<TestRow> rows_;
  std::size_t next_ = 0;
};

TestRow Update(long id, const std::string& noteNow) {
  const std::string key = std::to_string(id), name = "n" + key;
  return TestRow{RowChange::Update, {key, name, "x"}, {key, name, noteNow}};
}
TestRow Delete(long id) {
  const std::string key = std::to_string(id);
  return TestRow{RowChange::Delete, {key, "n" + key, "x"}, {}};
}
TestRow Insert(long id) {
  const std::string key = std::to_string(id);
  return TestRow{RowChange::Insert, {std::nullopt, std::nullopt, std::nullopt}, {key, "new" + key, "x"}};
}

struct Case {
  const char* what;
  long rows;  // rows 1..rows are sent, each changing its note (a few otherwise)
  std::vector<long> changedByOther, deletedByOther, refused, deleted, inserted;
  bool grouped;  // on the file, the long run goes in groups
};

class SendRows : public ::testing::TestWithParam<Engine> {
 protected:
  void SetUp() override {
    if (GetParam() == Engine::Server)
      if (const std::string why = enginetest::WhyNoServer(); !why.empty()) GTEST_SKIP() << why;
  }
  // A database of its own for each case, with 400 rows in the test's table.
  void Fresh() {
    db_ = enginetest::SampleOn(GetParam());
    db_->Exec(
        "CREATE TABLE t_send (\"Id\" INTEGER PRIMARY KEY, \"Name\" VARCHAR(20) NOT NULL CHECK (\"Name\" <> ''),"
        " \"Note\" VARCHAR(20) CHECK (\"Note\" <> 'bad'))");
    db_->Exec(
        "INSERT INTO t_send (\"Id\", \"Name\", \"Note\") WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
        "FROM n WHERE i < 400) SELECT i, 'n' || i, 'x' FROM n");
    connection_ = db_->Connect();
    shape_ = {};
    shape_.table = "t_send";
    for (const char* name : {"Id", "Name", "Note"}) shape_.columns.push_back({name, name, true});
    shape_.key = {0};
  }

  std::unique_ptr<enginetest::Backend> db_;
  std::shared_ptr<data::Connection> connection_;
  data::engine::TableShape shape_;
};

TEST_P(SendRows, EveryRowEndsAsItWouldAloneInTheOrderSent) {
  const Case cases[] = {
      {"a learner's few rows", 6, {2}, {4}, {5}, {3, 4}, {401}, false},
      // On the file: a refused group sent again row by row, a group with
      // conflicts among its rows, and the rest row by row.
      {"a long run, a refusal and conflicts inside its groups", 300, {50, 200}, {100, 210}, {70}, {}, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh();
    std::vector<TestRow> rows;
    std::vector<std::string> expected;
    const auto has = [](const std::vector<long>& ids, long id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); };
    for (long id = 1; id <= c.rows; ++id) {
      const bool deleting = has(c.deleted, id);
      rows.push_back(deleting ? Delete(id) : Update(id, has(c.refused, id) ? "bad" : "y" + std::to_string(id)));
      const std::string line = "row " + std::to_string(id - 1) + ": ";
      if (has(c.deletedByOther, id)) expected.push_back(line + "gone");
      else if (has(c.changedByOther, id)) expected.push_back(line + "changed: note other");
      else if (has(c.refused, id)) expected.push_back(line + "refused");
      else expected.push_back(line + "saved");
    }
    for (long id : c.inserted) {
      rows.push_back(Insert(id));
      expected.push_back("row " + std::to_string(rows.size() - 1) + ": saved as " + std::to_string(id));
    }
    for (long id : c.changedByOther) db_->Exec("UPDATE t_send SET \"Note\" = 'other' WHERE \"Id\" = " + std::to_string(id));
    for (long id : c.deletedByOther) db_->Exec("DELETE FROM t_send WHERE \"Id\" = " + std::to_string(id));

    data::engine::Database& engine = connection_->Engine();
    Rows sent(std::move(rows));
    engine.Begin();
    engine.SendRows(shape_, sent);
    engine.Commit();

    EXPECT_EQ(sent.told, expected);
    const bool groups = c.grouped && GetParam() == Engine::File;
    EXPECT_EQ(sent.groupedRuns > 0, groups);
    // What was saved holds; what was refused or in conflict holds what was there.
    for (long id : c.refused) EXPECT_EQ(db_->Scalar("SELECT \"Note\" FROM t_send WHERE \"Id\" = " + std::to_string(id)), "x");
    for (long id : c.changedByOther)
      EXPECT_EQ(db_->Scalar("SELECT \"Note\" FROM t_send WHERE \"Id\" = " + std::to_string(id)), "other");
    EXPECT_EQ(db_->Scalar("SELECT \"Note\" FROM t_send WHERE \"Id\" = 1"), "y1");
    for (long id : c.deleted) EXPECT_EQ(db_->Scalar("SELECT count(*) FROM t_send WHERE \"Id\" = " + std::to_string(id)), "0");
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, SendRows, ::testing::Values(Engine::File, Engine::Server),
                         [](const auto& info) { return enginetest::NameOf(info.param); });

}  // namespace
