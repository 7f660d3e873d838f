// The packed row store: every kind of value comes back as it went in,
// whatever the width its row's offsets need, and a row put back after a
// send replaces only that row.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "data/recordset/RowStore.h"

namespace {

using data::DateTime;
using data::RowBlock;
using data::RowStore;
using data::Value;

std::string Described(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Empty: return "Empty";
    case Value::Kind::Null: return "Null";
    case Value::Kind::Integer: return "Integer " + std::to_string(v.AsInteger());
    case Value::Kind::Double: return "Double " + std::to_string(v.AsDouble());
    case Value::Kind::Boolean: return v.AsBoolean() ? "True" : "False";
    case Value::Kind::Text: return "Text of " + std::to_string(v.AsText().size()) + " bytes";
    case Value::Kind::DateTime: return "Date";
  }
  return "?";
}

// The rows in blocks, placed last block first as a reader from the end places them.
RowStore StoreOf(const std::vector<std::vector<Value>>& rows) {
  std::vector<RowBlock> blocks;
  for (const auto& row : rows) {
    if (blocks.empty() || blocks.back().Full()) blocks.emplace_back(rows.front().size());
    for (const Value& v : row) blocks.back().PutValue(v);
    blocks.back().EndRow();
  }
  RowStore store(rows.front().size());
  for (std::size_t b = blocks.size(); b-- > 0;) store.Place(b, std::move(blocks[b]));
  return store;
}

void ExpectRowsHeld(const RowStore& store, const std::vector<std::vector<Value>>& rows) {
  EXPECT_FALSE(store.Holds(static_cast<std::int64_t>(rows.size())));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    ASSERT_TRUE(store.Holds(static_cast<std::int64_t>(r))) << r;
    for (std::size_t c = 0; c < rows[r].size(); ++c) {
      SCOPED_TRACE("row " + std::to_string(r) + ", column " + std::to_string(c) + ": " + Described(rows[r][c]));
      ASSERT_EQ(store.ValueAt(static_cast<std::int64_t>(r), c), rows[r][c]);
    }
  }
}

TEST(RowStore, EveryKindOfValueComesBackAsItWentIn) {
  const std::vector<Value> values = {
      Value(),
      Value::Null(),
      Value::Boolean(false),
      Value::Boolean(true),
      Value::Integer(0),
      Value::Integer(-128),
      Value::Integer(127),
      Value::Integer(128),
      Value::Integer(-32769),
      Value::Integer(65535),
      Value::Integer(std::numeric_limits<std::int32_t>::min()),
      Value::Integer(std::int64_t{1} << 40),
      Value::Integer(std::numeric_limits<std::int64_t>::min()),
      Value::Integer(std::numeric_limits<std::int64_t>::max()),
      Value::Double(-0.5),
      Value::Double(1e300),
      Value::Text(""),
      Value::Text("Đorđe Čolić šž"),
      Value::Text(std::string("a\0b", 3)),
      Value::Date(DateTime{1990, 5, 17, 0, 0, 0}),
      Value::Date(DateTime{2024, 2, 29, 23, 59, 58}),
      Value::Date(DateTime{100, 1, 1, 0, 0, 1}),
  };
  // One value per row, and all of them in one row.
  std::vector<std::vector<Value>> single;
  for (const Value& v : values) single.push_back({v});
  ExpectRowsHeld(StoreOf(single), single);
  ExpectRowsHeld(StoreOf({values}), {values});
}

// A row's offsets are one, two or four bytes wide, as its bytes need; the
// cells after a long text are found all the same.
TEST(RowStore, RowsOfEveryWidthKeepEachCellInPlace) {
  const std::size_t lengths[] = {0, 250, 255, 256, 65000, 65535, 65536, 200000};
  std::vector<std::vector<Value>> rows;
  for (std::size_t n : lengths)
    rows.push_back({Value::Integer(static_cast<std::int64_t>(n)), Value::Text(std::string(n, 'x')), Value::Text("posle"),
                    Value::Null()});
  ExpectRowsHeld(StoreOf(rows), rows);
}

TEST(RowStore, RowsAddedLastFirstAndTurnedRoundKeepTheirOrder) {
  RowBlock block(1);
  for (int i = 9; i >= 0; --i) {
    block.PutInteger(i);
    block.EndRow();
  }
  block.ReverseRows();
  RowStore store(1);
  store.Place(3, std::move(block));
  EXPECT_FALSE(store.Holds(0)) << "blocks not yet placed hold no rows";
  EXPECT_FALSE(store.Holds(3 * RowBlock::kRows + 10));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(store.ValueAt(3 * RowBlock::kRows + i, 0), Value::Integer(i));
}

TEST(RowStore, ManyBlocksAndRowsPutBackAfterASend) {
  std::vector<std::vector<Value>> rows;
  for (int i = 0; i < 3000; ++i) rows.push_back({Value::Integer(i), Value::Text("user" + std::to_string(i))});
  RowStore store = StoreOf(rows);
  ExpectRowsHeld(store, rows);

  // A changed row saved, another one longer than before, and a new row past a cancelled one.
  rows[1500] = {Value::Integer(1500), Value::Text("promenjen")};
  rows[2999] = {Value::Integer(2999), Value::Text(std::string(300, 'd'))};
  store.Put(1500, rows[1500].data());
  store.Put(2999, rows[2999].data());
  const std::vector<Value> added = {Value::Integer(3001), Value::Text("novi")};
  store.Put(3001, added.data());
  rows.push_back({Value(), Value()});
  rows.push_back(added);
  ExpectRowsHeld(store, rows);
}

// A block may come in two parts, its first rows and then the rest; a row of
// the first part changed before the rest came (read again, say) keeps its
// change, and every row is found where it belongs.
TEST(RowStore, ABlockInTwoPartsHoldsBothAndKeepsWhatChangedBetween) {
  std::vector<std::vector<Value>> rows;
  for (int i = 0; i < static_cast<int>(RowBlock::kRows) + 5; ++i)
    rows.push_back({Value::Integer(i), Value::Text(i % 7 == 0 ? std::string(300, 'l') : "user" + std::to_string(i))});
  const auto blockOf = [&](std::size_t from, std::size_t to) {
    RowBlock block(2);
    for (std::size_t r = from; r < to; ++r) {
      for (const Value& v : rows[r]) block.PutValue(v);
      block.EndRow();
    }
    return block;
  };
  RowStore store(2);
  store.Place(0, blockOf(0, 64));
  EXPECT_EQ(store.RowsFromStart(), 64);
  EXPECT_FALSE(store.Holds(64));
  rows[3] = {Value::Integer(3), Value::Text("read again, longer than before")};
  data::ColumnMask text(2);
  text.Set(1);
  store.PutColumns(3, rows[3].data(), text);
  store.Place(1, blockOf(RowBlock::kRows, rows.size()));  // a block further on may come before the rest
  EXPECT_EQ(store.RowsFromStart(), 64) << "the rows after the first part are not all there";
  store.Place(0, blockOf(64, RowBlock::kRows));
  EXPECT_EQ(store.RowsFromStart(), static_cast<std::int64_t>(rows.size()));
  ExpectRowsHeld(store, rows);
}

// A saved row takes only its changed columns; the cells kept must survive
// whether the row is packed where it was (same size, or smaller) or anew
// (a cell grew, the offsets widened), and its neighbours must not change.
TEST(RowStore, ChangedColumnsPutBackKeepTheOthers) {
  struct Case {
    const char* what;
    std::vector<std::size_t> changed;
    std::vector<Value> now;  // the values of the changed columns
  };
  const Case cases[] = {
      {"same size", {0}, {Value::Integer(2000)}},
      {"same size, twice", {0, 3}, {Value::Integer(-2000), Value::Date(DateTime{1999, 12, 31, 0, 0, 0})}},
      {"same size, then one longer", {0, 1}, {Value::Integer(3000), Value::Text("a longer user name")}},
      {"same size, other kind", {0}, {Value::Text("ab")}},
      {"shorter first cell", {0}, {Value::Integer(1)}},
      {"shorter middle cell", {1}, {Value::Text("u")}},
      {"longer first cell, cells kept move on", {0}, {Value::Integer(std::int64_t{1} << 40)}},
      {"one shorter, a later one longer", {0, 2}, {Value::Null(), Value::Text("a longer phone number")}},
      {"one longer, a later one shorter", {1, 3}, {Value::Text("a much longer user name"), Value::Null()}},
      {"longer last cell", {3}, {Value::Text("the last cell, longer")}},
      {"offsets widen", {2}, {Value::Text(std::string(300, 'w'))}},
      {"every column", {0, 1, 2, 3}, {Value::Integer(7), Value::Text("x"), Value::Text("y"), Value::Double(2.5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < 100; ++i)
      rows.push_back({Value::Integer(1000 + i), Value::Text("user" + std::to_string(i)), Value::Text("061 " + std::to_string(i)),
                      Value::Date(DateTime{2000, 1, 1 + i % 28, 0, 0, 0})});
    RowStore store = StoreOf(rows);
    for (std::int64_t r : {0, 42, 99}) {
      std::vector<Value> now = rows[static_cast<std::size_t>(r)];
      data::ColumnMask mask(now.size());
      for (std::size_t k = 0; k < c.changed.size(); ++k) {
        now[c.changed[k]] = c.now[k];
        mask.Set(c.changed[k]);
      }
      store.PutColumns(r, now.data(), mask);
      rows[static_cast<std::size_t>(r)] = now;
    }
    ExpectRowsHeld(store, rows);
  }
}

}  // namespace
