#pragma once

#include <span>
#include <string>
#include <string_view>

#include "data/trace/EventValues.h"
#include "data/values/Value.h"

namespace data::trace {

// The statement as the learner reads it: every parameter (`?` or `?NNN`)
// outside quoted text, quoted names and comments is replaced by its bound
// value written as a literal. Text in single quotes with inner quotes
// doubled; Null and Empty as NULL; integers; reals in the fewest digits that
// read back as the same number, always with a point or an exponent; yes/no
// as TRUE/FALSE; dates as the text the file holds ('1987-05-20', with the
// time of day when it is not midnight). A parameter with no value stays as
// written. For reading only: it is never run.
std::string SqlWithLiterals(std::string_view sql, std::span<const Value> values);
std::string SqlWithLiterals(std::string_view sql, const EventValues& values);

// One value as SqlWithLiterals writes it.
std::string SqlLiteral(const Value& value);

}  // namespace data::trace
