#include "data/trace/EngineStatementRuns.h"

namespace data::trace {

namespace {

constexpr std::size_t kRoom = 8;

// Set as the thread's spare runs are let go at its end: a send that ends
// after them keeps nothing for later.
thread_local bool t_spareEnded = false;

}  // namespace

// The runs a thread's last send kept, each forgotten but with its room, and
// the room of its row of them.
struct EngineStatementRuns::Spare {
  ~Spare() { t_spareEnded = true; }
  std::vector<std::unique_ptr<Kept>> kept;
  std::vector<std::unique_ptr<Kept>> row;
};

EngineStatementRuns::Spare* EngineStatementRuns::SpareOfThisThread() noexcept {
  thread_local Spare spare;
  return t_spareEnded ? nullptr : &spare;
}

EngineStatementRuns::~EngineStatementRuns() {
  Spare* spare = SpareOfThisThread();
  if (!spare) return;
  for (std::unique_ptr<Kept>& kept : kept_) {
    if (spare->kept.size() == spare->kept.capacity()) break;  // made room for when it was first taken from
    kept->statement = nullptr;
    kept->run.StartAnew();
    spare->kept.push_back(std::move(kept));
  }
  kept_.clear();
  if (spare->row.capacity() == 0) spare->row.swap(kept_);
}

// A send runs few statements, mostly the same one row after row.
EngineStatementRuns::Kept& EngineStatementRuns::Find(const engine::Statement& statement) {
  for (const std::unique_ptr<Kept>& kept : kept_)
    if (kept->statement == &statement) return *(last_ = kept.get());
  Spare* spare = SpareOfThisThread();
  if (kept_.capacity() == 0) {
    if (spare) kept_.swap(spare->row);
    kept_.reserve(kRoom);
  }
  std::unique_ptr<Kept> kept;
  if (spare && !spare->kept.empty()) {
    kept = std::move(spare->kept.back());
    spare->kept.pop_back();
  } else {
    if (spare) spare->kept.reserve(kRoom);
    kept = std::make_unique<Kept>();
  }
  kept->statement = &statement;
  kept_.push_back(std::move(kept));
  return *(last_ = kept_.back().get());
}

void EngineStatementRuns::Bound(const engine::Statement& statement, int at, const Value& value) {
  Of(statement).run.Bound(at, value);
}

StatementRun* EngineStatementRuns::RunOf(const engine::Statement& statement) noexcept {
  try {
    return &Of(statement).run;
  } catch (...) {
    return nullptr;
  }
}

void EngineStatementRuns::Begin(const engine::Statement& statement) noexcept {
  try {
    Of(statement).run.Begin();
  } catch (...) {  // no room to keep the run: it is told without its time
  }
}

void EngineStatementRuns::Ran(const engine::Statement& statement, std::string_view sql, std::int64_t rows,
                              std::int64_t rowsCarried, bool readsOnly,
                              const std::string* refusal) noexcept {
  try {
    StatementRun& run = Of(statement).run;
    // The text is asked of the statement only for the first run's event, which the later ones share.
    if (!run.HasText()) run.SetText(sql.empty() ? statement.Text() : sql);
    run.Begin();  // a no-op when Begin was told
    run.rowsCarried = rowsCarried;
    if (refusal) run.Refused({}, *refusal);
    else run.Done({}, rows, readsOnly);
  } catch (...) {  // no room to tell it: the work it tells of is done all the same
  }
}

}  // namespace data::trace
