#pragma once

#include <cstddef>

#include "data/engine/ColumnMask.h"
#include "data/engine/TableShape.h"

namespace data::engine {

// One of a send's statements for one shape of row: the kind and the columns
// it changes or gives, by which an engine keeps what it made for it.
struct SendStatementKey {
  SendStatement kind = SendStatement::Update;
  ColumnMask columns;
  bool operator==(const SendStatementKey&) const = default;
};

struct SendStatementKeyHash {
  std::size_t operator()(const SendStatementKey& k) const noexcept {
    return k.columns.Hash() * 8 + static_cast<std::size_t>(k.kind);
  }
};

inline constexpr std::size_t kSendStatementKinds = 6;

}  // namespace data::engine
