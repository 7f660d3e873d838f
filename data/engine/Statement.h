#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace data::engine {

// One value of a result row as the engine holds it. The bytes (Text, Blob)
// stays valid until the statement steps again, is reset or is destroyed.
struct Cell {
  enum class Type : std::uint8_t { Null, Integer, Double, Text, Blob };
  Type type = Type::Null;
  std::size_t size = 0;  // Text, Blob: bytes at `data`
  union {
    std::int64_t integer = 0;
    double real;
    const char* data;
  };
  std::string_view Bytes() const noexcept { return std::string_view(data, size); }
};

// Where a result column comes from, when it is a plain column of a table;
// every part is empty for a computed column.
struct ColumnDescription {
  std::string_view name;
  std::string_view declaredType;
  std::string_view originDatabase, originTable, originColumn;
  // The table is one of the database's own, named by its name alone (not an
  // attached or temporary one, nor one outside the search path).
  bool ownTable = false;
};

// Whether a bound text may be used in place: only when the caller keeps it
// unchanged until the statement is reset or destroyed.
enum class TextLifetime { Copied, OutlivesBinding };

// A prepared statement of one engine. Parameters are numbered from 1,
// columns from 0. Every failing call throws engine::Failure. A step that
// yields a row fills in the row's cells, so that reading a value, which
// happens for every value of every row, is no call into the engine.
class Statement {
 public:
  virtual ~Statement() = default;

  virtual void BindNull(int index) = 0;
  virtual void BindInteger(int index, std::int64_t value) = 0;
  virtual void BindDouble(int index, double value) = 0;
  virtual void BindText(int index, std::string_view utf8, TextLifetime lifetime) = 0;

  // True when a row is ready, false when the statement is done.
  virtual bool Step() = 0;
  // Back to before the first step, with every parameter unbound.
  virtual void Reset() noexcept = 0;
  // Back to before the first step, the parameters left bound: for a
  // statement run once per row that binds every parameter again each time.
  virtual void Rewind() noexcept = 0;

  virtual int ColumnCount() const noexcept = 0;
  // A value of the row the last step yielded.
  const Cell& Column(int index) const noexcept { return row_[static_cast<std::size_t>(index)]; }
  virtual ColumnDescription Describe(int index) const noexcept = 0;
  // True when running the statement cannot change the file.
  virtual bool ReadsOnly() const noexcept = 0;
  // The text exactly as the engine was given it.
  virtual std::string_view Text() const noexcept = 0;

 protected:
  std::vector<Cell> row_;
};

}  // namespace data::engine
