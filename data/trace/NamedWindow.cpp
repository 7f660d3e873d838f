/*
 * Keeps a per-thread stack of window names linked through outer_, so scopes must end in reverse
 * order on the thread that began them.
 */
#include "data/trace/NamedWindow.h"

namespace data::trace {

namespace {

thread_local const NamedWindow* t_innermost = nullptr;

}  // namespace

NamedWindow::NamedWindow(std::string name) : name_(std::move(name)), outer_(t_innermost) { t_innermost = this; }

NamedWindow::~NamedWindow() { t_innermost = outer_; }

const std::string* NamedWindow::OfThisThread() noexcept { return t_innermost ? &t_innermost->name_ : nullptr; }

}  // namespace data::trace
