#pragma once

#include <string>
#include <string_view>

namespace data::engine::postgres {

// The first statement of `sql`: up to the first ';' outside quotes and
// comments. `rest` receives what follows that ';'.
std::string_view FirstStatement(std::string_view sql, std::string_view* rest);

// True when the text holds nothing but blanks and comments.
bool HoldsNoStatement(std::string_view sql);

// The statement with the layer's parameters (?1, ?2, ... or plain ?) as the
// server numbers them ($1, $2, ...). Marks inside quotes and comments stay
// as they are. `parameters` receives the highest number used.
std::string NumberedParameters(std::string_view sql, int& parameters);

// The statement's first word, in lower case ("select", "with", ...).
std::string FirstWord(std::string_view sql);

// Whether a statement that starts so only reads: SELECT, VALUES, TABLE, or
// WITH whose queries change nothing.
bool ReadsOnly(std::string_view sql);

// Whether the text calls a function whose result may change from one call
// to the next (random numbers, the clock).
bool CallsChangingFunction(std::string_view sql);

}  // namespace data::engine::postgres
