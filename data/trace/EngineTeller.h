#pragma once

#include "data/engine/RunObserver.h"
#include "data/trace/Tracing.h"

namespace data::trace {

// Tells the sink of what an engine ran besides the layer's own prepared
// statements (which Statement tells): the transaction's steps, the count,
// and the engine's own statements, each exactly as it went to the engine.
// Told as part of the current call of the thread that ran it, or of the
// call it was made to belong to (a reader's thread has no call of its own).
class EngineTeller final : public engine::RunObserver {
 public:
  bool Listening() const noexcept override { return Tracing(); }
  void Ran(const engine::RanStatement& ran) noexcept override;

  void BelongTo(const CallContext& context) noexcept {
    context_ = context;
    fixed_ = true;
  }

 private:
  CallContext context_;
  bool fixed_ = false;
};

}  // namespace data::trace
