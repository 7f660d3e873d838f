#pragma once

#include <functional>
#include <initializer_list>

#include "data/errors/Error.h"
#include "data/errors/RuntimeError.h"

namespace common {

// The standard error box: "BROJ: <number>" CR LF "OPIS: <description>",
// caption "GRESKA", critical icon, OK.
void ShowErrorBox(const data::RuntimeError& error);

// Lists a connection's provider errors in one plain box; nothing when empty.
void ShowAdoErrors(const data::Errors& errors);

// Where a trapping routine finds the provider errors to list after the box;
// returns nullptr when there is no connection to ask.
using AdoErrorsSource = std::function<const data::Errors*()>;

// Runs a trapping routine's work. A run-time error ends the work at the
// failing statement, shows the standard error box and then, when a source is
// given, the provider errors. An error raised while reporting is not caught
// here: it passes to the caller's own trap. Returns true when the work ended
// without error.
bool Trap(const std::function<void()>& work, const AdoErrorsSource& adoErrors = nullptr);

// Clean-up statements: each one runs, and any error it raises is ignored.
void IgnoringErrors(std::initializer_list<std::function<void()>> statements);

}  // namespace common
