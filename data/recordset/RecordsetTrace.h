#pragma once

#include <exception>
#include <string>

#include "data/recordset/RecordsetImpl.h"
#include "data/trace/Tracing.h"

namespace data {

// One public call of a recordset as the trace tells it. While it lives,
// what reaches the engine belongs to it; when it ends, a call of a client
// recordset that sent nothing (a move, AddNew, a field's new value) is told
// as such, and the recordset's state goes to the listeners that want it.
class RecordsetCall {
 public:
  enum class Shown { IfNothingSent, Never };

  RecordsetCall(const Recordset::Impl& impl, const char* call, Shown shown = Shown::Never) noexcept
      : scope_(call, impl.identity), impl_(impl), shown_(shown) {
    if (scope_.Outermost()) failuresBefore_ = std::uncaught_exceptions();
  }
  ~RecordsetCall() {
    if (scope_.Outermost()) Ended();
  }
  RecordsetCall(const RecordsetCall&) = delete;
  RecordsetCall& operator=(const RecordsetCall&) = delete;

  // What the Call row says instead of the new position; set only while tracing.
  bool Traced() const noexcept { return scope_.Outermost(); }
  void SetDetail(std::string detail) { detail_ = std::move(detail); }
  // The value given, told as it was given (a field's new value).
  void SetValueGiven(const Value& value) { values_.assign(1, value); }

 private:
  void Ended() noexcept;

  trace::CallScope scope_;
  const Recordset::Impl& impl_;
  Shown shown_;
  int failuresBefore_ = 0;
  std::string detail_;
  std::vector<Value> values_;
};

// The recordset's state for the state pane.
trace::RecordsetState StateOf(const Recordset::Impl& impl);

// The recordset was detached from its connection ("DETACH") or attached to one ("ATTACH").
void TellAttachment(const Recordset::Impl& impl, bool attached) noexcept;

}  // namespace data
