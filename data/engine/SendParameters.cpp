#include "data/engine/SendParameters.h"

namespace data::engine {

std::vector<Parameter> ParametersOf(SendStatement kind, const TableShape& shape, const ColumnMask& columns,
                                    RowSide keySide) {
  std::vector<Parameter> parameters;
  const auto add = [&](RowSide side, std::size_t column) {
    parameters.push_back(Parameter{side, static_cast<std::uint32_t>(column)});
  };
  const auto key = [&](RowSide side) {
    for (int k : shape.key) add(side, static_cast<std::size_t>(k));
  };
  switch (kind) {
    case SendStatement::Update:
      columns.ForEach([&](std::size_t c) { add(RowSide::Now, c); });
      key(RowSide::Read);
      columns.ForEach([&](std::size_t c) { add(RowSide::Read, c); });
      break;
    case SendStatement::GroupedUpdate:
      key(RowSide::Read);
      columns.ForEach([&](std::size_t c) { add(RowSide::Now, c); });
      columns.ForEach([&](std::size_t c) { add(RowSide::Read, c); });
      break;
    case SendStatement::Delete:
      for (std::size_t c = 0; c < shape.columns.size(); ++c) add(RowSide::Read, c);
      break;
    case SendStatement::Insert: columns.ForEach([&](std::size_t c) { add(RowSide::Now, c); }); break;
    case SendStatement::ReadByKey: key(keySide); break;
    case SendStatement::ReadByRowIdentity: break;
  }
  return parameters;
}

}  // namespace data::engine
