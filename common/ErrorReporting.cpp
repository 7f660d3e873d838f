/*
 * Turns whatever a piece of work throws into a run-time error and reports it. Trap runs the work,
 * has CurrentError classify the exception in flight, then shows the error box and, after it, the
 * provider errors its source yields. IgnoringErrors instead swallows failures one statement at a
 * time, for clean-up.
 */
#include "common/ErrorReporting.h"

#include <QString>
#include <exception>
#include <new>
#include <optional>

#include "platform/RuntimeErrorNumbers.h"
#include "ui/Interaction.h"

namespace common {

namespace {

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Any failure as the run-time error the learner is shown.
std::optional<data::RuntimeError> CurrentError() {
  // Rethrows the exception now being handled, so this may be called only from within a catch
  // block; with none in flight, the bare throw ends the program.
  try {
    throw;
  } catch (const data::RuntimeError& e) {
    return e;
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base class, which would otherwise report it as
    // InvalidProcedureCall.
    return data::RuntimeError(platform::ErrorNumber::OutOfMemory, "Out of memory");
  } catch (const std::exception& e) {
    return data::RuntimeError(platform::ErrorNumber::InvalidProcedureCall, e.what());
  } catch (...) {
    return data::RuntimeError(platform::ErrorNumber::InvalidProcedureCall, "Unexpected error");
  }
}

}  // namespace

void ShowErrorBox(const data::RuntimeError& error) {
  const QString text = "BROJ: " + QString::number(error.Number()) + "\r\nOPIS: " + Text(error.Description());
  ui::MsgBox(text, ui::vbCritical, "GRESKA");
}

void ShowAdoErrors(const data::Errors& errors) {
  QString text;
  for (const data::Error& e : errors) {
    text += QString::number(e.Number) + "; " + QString::number(e.NativeError) + "; " + Text(e.Source) + "\r\n";
    text += Text(e.Description) + "; " + Text(e.SQLState) + "\r\n\r\n";
  }
  if (!text.isEmpty()) ui::MsgBox(text, ui::vbOKOnly);
}

bool Trap(const std::function<void()>& work, const AdoErrorsSource& adoErrors) {
  std::optional<data::RuntimeError> error;
  try {
    work();
  } catch (...) {
    error = CurrentError();
  }
  if (!error) return true;
  ShowErrorBox(*error);
  if (adoErrors) {
    if (const data::Errors* errors = adoErrors()) ShowAdoErrors(*errors);
  }
  return false;
}

void IgnoringErrors(std::initializer_list<std::function<void()>> statements) {
  for (const auto& statement : statements) {
    try {
      statement();
    } catch (...) {
      // Clean-up goes on whatever a statement raises.
    }
  }
}

}  // namespace common
