#pragma once

#include <string_view>

#include "data/trace/SharedText.h"

namespace data::trace {

// The text of a statement told, shared with the events of this thread that
// told the same text lately: a learner's sends run the same few statements
// (the transaction's steps, an UPDATE per changed column) time after time,
// so each send's events share the texts the last send made instead of
// copying them again. Only the last few texts, and only short ones, are kept.
SharedText RecentText(std::string_view text);

}  // namespace data::trace
