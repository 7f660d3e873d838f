#include "data/recordset/SnapshotReader.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "data/connection/Connection.h"
#include "data/connection/ProviderError.h"
#include "data/errors/RuntimeError.h"
#include "data/values/ValueCodec.h"
#include "data/engine/Open.h"

namespace data {

namespace {

// The integers a reader's statement was bound to, as the trace tells them.
std::vector<Value> Told(std::initializer_list<std::int64_t> bound) {
  std::vector<Value> values;
  values.reserve(bound.size());
  for (std::int64_t v : bound) values.push_back(Value::Integer(v));
  return values;
}

std::mutex& ObserverMutex() {
  static std::mutex m;
  return m;
}

std::function<void(std::int64_t)>& Observer() {
  static std::function<void(std::int64_t)> observer;
  return observer;
}

void TellObserver(std::int64_t rowsRead) {
  std::function<void(std::int64_t)> observer;
  {
    std::lock_guard lock(ObserverMutex());
    observer = Observer();
  }
  if (observer) observer(rowsRead);
}

std::function<void(std::int64_t)>& AskObserver() {
  static std::function<void(std::int64_t)> observer;
  return observer;
}

std::function<void()>& CountObserver() {
  static std::function<void()> observer;
  return observer;
}

void TellCountObserver() {
  std::function<void()> observer;
  {
    std::lock_guard lock(ObserverMutex());
    observer = CountObserver();
  }
  if (observer) observer();
}

void PutCell(RowBlock& block, const engine::Cell& cell, const ColumnInfo& column) {
  // As ReadColumnValue reads a value, without making one: text goes from the engine straight into the block.
  switch (cell.type) {
    case engine::Cell::Type::Null: block.PutNull(); return;
    case engine::Cell::Type::Integer:
      if (column.kind == ColumnKind::Boolean && (cell.integer == 0 || cell.integer == 1)) block.PutBoolean(cell.integer == 1);
      else block.PutInteger(cell.integer);
      return;
    case engine::Cell::Type::Double: block.PutDouble(cell.real); return;
    case engine::Cell::Type::Text: {
      DateTime d;
      if (column.kind == ColumnKind::Date && ReadCanonicalDate(cell.Bytes(), column.dateWithTime, d)) block.PutDate(d);
      else block.PutText(cell.data, cell.size);
      return;
    }
    case engine::Cell::Type::Blob: block.PutText(cell.data, cell.size); return;  // held as its bytes
  }
}

}  // namespace

void SetReadAheadObserver(std::function<void(std::int64_t rowsRead)> observer) {
  std::lock_guard lock(ObserverMutex());
  Observer() = std::move(observer);
}

void SetAskObserver(std::function<void(std::int64_t row)> observer) {
  std::lock_guard lock(ObserverMutex());
  AskObserver() = std::move(observer);
}

void SetCountObserver(std::function<void()> observer) {
  std::lock_guard lock(ObserverMutex());
  CountObserver() = std::move(observer);
}

SnapshotReader::SnapshotReader(Connection& connection, std::shared_ptr<const QueryShape> shape, bool paused)
    : shape_(std::move(shape)), what_("reading " + shape_->source), dataSource_(connection.DataSource()) {
  if (trace::Tracing()) {
    traceContext_ = trace::CurrentCall();
    traceStart_ = trace::SteadyMicros();
  }
  teller_.BelongTo(traceContext_);
  OpenHandle(connection);
  try {
    ReadFirstRows();
  } catch (const engine::Failure& failure) {
    ThrowEngineFailure(connection, failure, what_);
  } catch (const RuntimeError& e) {
    ThrowProviderFailure(connection, engine::Failure(engine::ErrorKind::Other, 0, e.Description(), db_->Source()),
                         e.Number(), e.Description());
  }
  if (ended_) return;
  paused_ = paused;
  thread_ = std::thread([this] { ReadTheRest(); });
}

SnapshotReader::~SnapshotReader() {
  stop_ = true;
  ReadOn();
  if (thread_.joinable()) thread_.join();
}

void SnapshotReader::Pause() noexcept {
  std::lock_guard lock(mutex_);
  if (!ended_) paused_ = true;
}

void SnapshotReader::ReadOn() noexcept {
  std::lock_guard lock(mutex_);
  paused_ = false;
  goOn_.notify_all();
}

// On the reader's thread, between two blocks.
void SnapshotReader::WaitWhilePaused() {
  if (!paused_) return;
  std::unique_lock lock(mutex_);
  goOn_.wait_for(lock, kLongestPause, [&] { return !paused_ || stop_; });
  paused_ = false;
}

void SnapshotReader::OpenHandle(Connection& connection) {
  try {
    engine::OpenRequest request = connection.EngineRequest();
    request.observer = &teller_;
    db_ = engine::Open(request);
  } catch (const engine::Failure& failure) {
    ThrowProviderFailure(connection, failure, ErrorNumber::ProviderFailure, failure.message);
  }
  // The handle must be on the connection's own file, not on one put in its place since.
  connection.RequireFileStillInPlace();
  db_->StopWhen(&stop_);
}

// The first rows, with the count before them where the engine cannot count
// while reading; every row now when the rows could not be counted.
void SnapshotReader::ReadFirstRows() {
  engine::TablesRead reads;
  query_ = db_->Prepare(shape_->source, nullptr, &reads);
  if (!query_) Mismatch("holds no statement any more");
  db_->BeginRead();
  // A query whose rows may change from one reading to the next is read whole, and its rows read are its count.
  const bool countable = !reads.mayChangeBetweenReadings;
  // Counting a large table costs more than reading its first block, so the
  // reader's thread counts, while the first rows are shown.
  countLater_ = countable && db_->HasFeature(engine::Feature::CountWhileReading);
  if (countable && !countLater_) count_ = db_->CountRows(shape_->source).value_or(-1);
  if (!countLater_ && (count_ >= static_cast<std::int64_t>(3 * RowBlock::kRows) || !db_->HasFeature(engine::Feature::RowNumbers)))
    PrepareTailFirst();
  readSql_ = query_->Text();

  const std::size_t columns = shape_->columns.size();
  RowBlock block(columns);
  // Where the thread counts, Open reads a first screen's rows and the thread the rest of their block, first.
  bool more = ReadRows(block, countLater_ ? kRowsReadAtOpen : RowBlock::kRows);
  if (countLater_) {
    if (!more) {
      // Every row is in the first block: counted now as a larger table is, at the cost of a block's rows.
      countLater_ = false;
      count_ = db_->CountRows(shape_->source).value_or(read_);
      if (count_ != read_)
        Mismatch("gave " + std::string(count_ > read_ ? "fewer" : "more") + " rows when read than when counted (" +
                 std::to_string(count_) + ")");
    }
  } else if (count_ < 0) {
    while (more) {
      HandOver(static_cast<std::size_t>(read_ - 1) / RowBlock::kRows, std::move(block));
      block = RowBlock(columns, blockBytes_);
      more = ReadBlock(block);
    }
    count_ = read_;
  } else if (more && read_ == count_) {
    RowBlock after(columns);
    more = ReadBlock(after);  // meets the end, or finds the count wrong
  }
  if (block.Rows() > 0) HandOver(static_cast<std::size_t>(read_ - 1) / RowBlock::kRows, std::move(block));
  firstRows_ = read_;
  if (!countLater_) published_ = count_;
  if (!more) {
    EndReading();
    ended_ = true;
  }
}

// The first block's rows beyond those read at Open, so that a grid's first
// rows and those just below them are there before the count.
bool SnapshotReader::ReadRestOfFirstBlock() {
  const std::size_t rows = RowBlock::kRows - static_cast<std::size_t>(read_) % RowBlock::kRows;
  const auto index = static_cast<std::size_t>(read_) / RowBlock::kRows;
  RowBlock rest(shape_->columns.size(), ExpectedBytes(rows));
  const bool more = ReadRows(rest, rows);
  if (rest.Rows() > 0) HandOver(index, std::move(rest));
  return more;
}

std::size_t SnapshotReader::ExpectedBytes(std::size_t rows) const noexcept {
  const std::size_t bytes = blockBytes_ * rows / RowBlock::kRows;
  return bytes + bytes / 32;
}

// On the reader's thread, between two steps of the reading: the count taken
// in the same transaction, then told to the cursor.
void SnapshotReader::CountOnThisThread() {
  TellCountObserver();
  const std::optional<std::int64_t> counted = db_->CountRows(shape_->source);
  if (!counted) return;  // such a query's count is the rows read, known at their end
  count_ = *counted;
  if (count_ < read_) Mismatch("gave more rows when read than when counted (" + std::to_string(count_) + ")");
  PublishCount(count_);
}

// A whole table now known to be large is read in its own order, its last
// two blocks first; the statement in order starts again from the first row,
// past the rows already read.
void SnapshotReader::SwitchToTailFirst() {
  const engine::Statement* before = query_.get();
  PrepareTailFirst();
  if (query_.get() == before) return;
  // The statement that read the first rows ran too.
  if (trace::Tracing()) TellStatement(readSql_, read_, traceStart_ ? trace::SteadyMicros() - traceStart_ : 0);
  for (std::int64_t row = 0; row < read_; ++row)
    if (!query_->Step()) Mismatch("gave fewer rows when read in order than when counted");
  readSql_ = query_->Text();
}

void SnapshotReader::PublishCount(std::int64_t count) {
  std::function<void()> then;
  {
    std::lock_guard lock(mutex_);
    published_ = count;
    then = std::move(whenCounted_);
    whenCounted_ = nullptr;
    arrived_.notify_all();
  }
  if (then) then();
}

std::int64_t SnapshotReader::CountSoFar() {
  std::lock_guard lock(mutex_);
  return published_;
}

std::int64_t SnapshotReader::WaitForCount() {
  ReadOn();
  std::unique_lock lock(mutex_);
  arrived_.wait(lock, [&] { return published_ >= 0 || ended_; });
  return published_;
}

void SnapshotReader::WhenCounted(std::function<void()> then) {
  {
    std::lock_guard lock(mutex_);
    if (published_ < 0 && !ended_) {
      whenCounted_ = std::move(then);
      return;
    }
  }
  then();
}

void SnapshotReader::PrepareTailFirst() {
  // A small table read in its order has no tail of its own; its rows come in order all the same.
  const bool withTail = count_ >= static_cast<std::int64_t>(3 * RowBlock::kRows);
  const std::int64_t lastBlock = (count_ - 1) / static_cast<std::int64_t>(RowBlock::kRows);
  const std::int64_t tailStart = (lastBlock - 1) * static_cast<std::int64_t>(RowBlock::kRows);
  const std::optional<std::string> inOrder = db_->WholeTableInOrder(shape_->source, shape_->tableShape, 0);
  const std::optional<std::string> lastFirst =
      withTail ? db_->WholeTableInOrder(shape_->source, shape_->tableShape, count_ - tailStart) : std::nullopt;
  if (!inOrder || (withTail && !lastFirst)) return;
  std::unique_ptr<engine::Statement> forward, backward;
  try {
    forward = db_->Prepare(*inOrder);
    if (withTail) backward = db_->Prepare(*lastFirst);
  } catch (const engine::Failure&) {
    return;  // a view, or a table without row numbers, has no such order: it is read from its start alone
  }
  if (!forward || (withTail && !backward) || forward->ColumnCount() != query_->ColumnCount()) return;
  query_ = std::move(forward);
  if (!withTail) return;
  tail_ = std::move(backward);
  tailStart_ = tailStart;
  mightSeek_ = db_->SeekingInOrder(shape_->source, shape_->tableShape).has_value();
}

void SnapshotReader::PutRow(RowBlock& block, const engine::Statement& statement) {
  const auto& columns = shape_->columns;
  for (std::size_t c = 0; c < columns.size(); ++c) PutCell(block, statement.Column(static_cast<int>(c)), columns[c]);
  block.EndRow();
}

void SnapshotReader::Mismatch(const std::string& how) const {
  throw RuntimeError(ErrorNumber::ProviderFailure,
                     "The query " + shape_->source + " " + how + ", so its rows are not one snapshot; open it again.");
}

bool SnapshotReader::StepInOrder() {
  if (tailStart_ >= 0 && read_ == tailStart_) return false;  // the rest is the tail's
  if (!query_->Step()) {
    if (count_ >= 0 && read_ != count_)
      Mismatch("gave fewer rows when read than when counted (" + std::to_string(count_) + ")");
    return false;
  }
  if (count_ >= 0 && read_ == count_)
    Mismatch("gave more rows when read than when counted (" + std::to_string(count_) + ")");
  if (read_ == 0 && query_->ColumnCount() != static_cast<int>(shape_->columns.size()))
    Mismatch("changed its columns while it was being opened");
  ++read_;
  return true;
}

bool SnapshotReader::ReadRows(RowBlock& block, std::size_t rows) {
  while (block.Rows() < rows) {
    if (!StepInOrder()) return false;
    PutRow(block, *query_);
  }
  return true;
}

// A block asked for is read within a few rows' time: the reading in order
// hands over the rows it has of its block, and the rest follows later.
bool SnapshotReader::ReadRowsUntilAsked(RowBlock& block, std::size_t rows) {
  constexpr std::size_t kRowsBetweenLooks = 128;
  while (block.Rows() < rows) {
    const std::size_t part = std::min(rows, block.Rows() + kRowsBetweenLooks);
    if (!ReadRows(block, part)) return false;
    if (askPending_.load(std::memory_order_relaxed)) return true;
  }
  return true;
}

// A block read directly is stepped over, never handed over twice: its rows
// may have been changed in the store since.
bool SnapshotReader::StepOverBlock() {
  for (std::size_t row = 0; row < RowBlock::kRows; ++row)
    if (!StepInOrder()) return false;
  return true;
}

// --- blocks read directly, by their rows' numbers ---

void SnapshotReader::AskFor(std::int64_t row) {
  if (mightSeek_) {
    std::lock_guard lock(mutex_);
    const auto index = static_cast<std::size_t>(row) / RowBlock::kRows;
    if (!ended_ && std::find(asked_.begin(), asked_.end(), index) == asked_.end()) asked_.push_back(index);
    askPending_ = !ended_;
    paused_ = false;
    goOn_.notify_all();
  }  // else every row comes in order, as it always did
  std::function<void(std::int64_t)> observer;
  {
    std::lock_guard lock(ObserverMutex());
    observer = AskObserver();
  }
  if (observer) observer(row);
}

// On the reader's thread, between two blocks of the reading in order.
void SnapshotReader::ReadAskedBlocks() {
  std::vector<std::size_t> asked;
  {
    std::lock_guard lock(mutex_);
    askPending_ = false;
    if (asked_.empty()) return;
    asked.swap(asked_);
  }
  for (std::size_t index : asked)
    if (WorthSeeking(index) && PrepareSeeking()) ReadBlockDirectly(index);
}

// Stepping over a row by its number costs a few times less than reading it,
// so a block is read directly when the step from the nearest known row
// number below it is shorter than a few times the reading up to it.
bool SnapshotReader::WorthSeeking(std::size_t index) const {
  constexpr std::int64_t kStepsPerRowRead = 4;
  constexpr auto kRows = static_cast<std::int64_t>(RowBlock::kRows);
  const std::int64_t first = static_cast<std::int64_t>(index) * kRows;
  if (tailStart_ < 0 || seeking_ == Seeking::Impossible || first < read_ + kRows || first >= tailStart_) return false;
  if (index < readDirectly_.size() && readDirectly_[index]) return false;
  const auto below = anchors_.upper_bound(first);
  const std::int64_t from = below == anchors_.begin() ? 0 : std::prev(below)->first;
  return first - from < kStepsPerRowRead * (first - read_);
}

bool SnapshotReader::PrepareSeeking() {
  if (seeking_ != Seeking::NotYet) return seeking_ == Seeking::Ready;
  seeking_ = Seeking::Impossible;
  mightSeek_ = false;
  const std::optional<engine::Database::RowSeeking> texts = db_->SeekingInOrder(shape_->source, shape_->tableShape);
  if (!texts) return false;
  try {
    rowNumberAfter_ = db_->Prepare(texts->rowNumberAfter);
    rowsFrom_ = db_->Prepare(texts->rowsFrom);
    rowNumberFromEnd_ = db_->Prepare(texts->rowNumberFromEnd);
  } catch (const engine::Failure&) {
    return false;  // a view, or a table without row numbers: read in order alone
  }
  if (!rowNumberAfter_ || !rowsFrom_ || !rowNumberFromEnd_ || rowsFrom_->ColumnCount() != query_->ColumnCount() + 1)
    return false;
  mightSeek_ = true;
  // The first row's number, and the tail's first row's, stepped to from the end.
  anchors_[0] = RunForRowNumber(*rowNumberAfter_, {std::numeric_limits<std::int64_t>::min(), 0});
  anchors_[tailStart_] = RunForRowNumber(*rowNumberFromEnd_, {count_ - 1 - tailStart_});
  readDirectly_.assign(static_cast<std::size_t>(tailStart_) / RowBlock::kRows, false);
  seeking_ = Seeking::Ready;
  return true;
}

// The number of the row at `row` in the order of the rows' numbers, stepped
// to from the nearest row below it whose number is known.
// Two known rows whose numbers lie as far apart as the rows themselves have
// every number in between, so a row between them needs no step at all (a
// table never deleted from, the usual case).
std::int64_t SnapshotReader::RowNumberOf(std::int64_t row) {
  const auto above = anchors_.upper_bound(row);
  const auto below = std::prev(above);
  if (below->first == row) return below->second;
  const auto apart = [](std::int64_t from, std::int64_t to) {
    return static_cast<std::uint64_t>(to) - static_cast<std::uint64_t>(from);  // to > from: never overflows
  };
  std::int64_t number;
  if (above != anchors_.end() && apart(below->second, above->second) == apart(below->first, above->first)) {
    number = static_cast<std::int64_t>(static_cast<std::uint64_t>(below->second) + apart(below->first, row));
  } else {
    number = RunForRowNumber(*rowNumberAfter_, {below->second, row - below->first});
  }
  anchors_[row] = number;
  return number;
}

// Runs a statement that gives one row number, with `bound` as its
// parameters, told as it ran.
std::int64_t SnapshotReader::RunForRowNumber(engine::Statement& statement, std::initializer_list<std::int64_t> bound) {
  int at = 1;
  for (std::int64_t v : bound) statement.BindInteger(at++, v);
  const std::int64_t start = trace::Tracing() ? trace::SteadyMicros() : 0;
  if (!statement.Step()) Mismatch("gave fewer rows when read by their numbers than when counted");
  const std::int64_t number = statement.Column(0).integer;
  statement.Reset();
  if (trace::Tracing())
    TellStatement(std::string(statement.Text()), 1, start ? trace::SteadyMicros() - start : 0, Told(bound));
  return number;
}

void SnapshotReader::ReadBlockDirectly(std::size_t index) {
  constexpr auto kRows = static_cast<std::int64_t>(RowBlock::kRows);
  const std::int64_t first = static_cast<std::int64_t>(index) * kRows;
  const std::int64_t rows = std::min(kRows, tailStart_ - first);
  const std::int64_t number = RowNumberOf(first);
  const std::int64_t start = trace::Tracing() ? trace::SteadyMicros() : 0;
  const int numberColumn = static_cast<int>(shape_->columns.size());
  RowBlock block(shape_->columns.size(), ExpectedBytes(RowBlock::kRows));
  std::int64_t last = number;
  rowsFrom_->Reset();
  rowsFrom_->BindInteger(1, number);
  rowsFrom_->BindInteger(2, rows);
  for (std::int64_t i = 0; i < rows; ++i) {
    if (!rowsFrom_->Step()) Mismatch("gave fewer rows when read by their numbers than when counted");
    PutRow(block, *rowsFrom_);
    last = rowsFrom_->Column(numberColumn).integer;
  }
  rowsFrom_->Reset();
  if (trace::Tracing())
    TellStatement(std::string(rowsFrom_->Text()), rows, start ? trace::SteadyMicros() - start : 0, Told({number, rows}));
  readDirectly_[index] = true;
  anchors_[first + rows - 1] = last;  // the block after is one step from it
  HandOver(index, std::move(block));
}

// The last two blocks, last row first, each turned round once full.
void SnapshotReader::ReadTail() {
  constexpr auto kRows = static_cast<std::int64_t>(RowBlock::kRows);
  const std::int64_t start = trace::Tracing() ? trace::SteadyMicros() : 0;
  for (std::int64_t first = (count_ - 1) / kRows * kRows; first >= tailStart_; first -= kRows) {
    RowBlock block(shape_->columns.size(), ExpectedBytes(RowBlock::kRows));
    const std::int64_t rows = std::min(count_, first + kRows) - first;
    for (std::int64_t i = 0; i < rows; ++i) {
      if (!tail_->Step()) Mismatch("gave fewer rows when read from its end than when counted");
      PutRow(block, *tail_);
    }
    block.ReverseRows();
    HandOver(static_cast<std::size_t>(first / kRows), std::move(block));
  }
  if (trace::Tracing()) TellStatement(std::string(tail_->Text()), count_ - tailStart_, start ? trace::SteadyMicros() - start : 0);
  tail_.reset();
}

void SnapshotReader::ReadTheRest() noexcept {
  std::string failure;
  try {
    WaitWhilePaused();  // when opened paused
    bool more = read_ % static_cast<std::int64_t>(RowBlock::kRows) == 0 || ReadRestOfFirstBlock();
    WaitWhilePaused();
    if (countLater_) {
      CountOnThisThread();
      if (!more && count_ > read_) Mismatch("gave fewer rows when read than when counted (" + std::to_string(count_) + ")");
      if (more && count_ >= static_cast<std::int64_t>(3 * RowBlock::kRows) &&
          db_->HasFeature(engine::Feature::RowNumbers))
        SwitchToTailFirst();
    }
    if (tail_) {
      WaitWhilePaused();
      ReadTail();
      TellObserver(read_);
    }
    while (more) {
      WaitWhilePaused();
      ReadAskedBlocks();
      const auto index = static_cast<std::size_t>(read_) / RowBlock::kRows;
      const std::size_t rows = RowBlock::kRows - static_cast<std::size_t>(read_) % RowBlock::kRows;
      if (rows == RowBlock::kRows && index < readDirectly_.size() && readDirectly_[index]) {
        more = StepOverBlock();
        continue;
      }
      RowBlock block(shape_->columns.size(), ExpectedBytes(rows));
      more = ReadRowsUntilAsked(block, rows);
      if (block.Rows() > 0) HandOver(index, std::move(block));
      if (!more || read_ % static_cast<std::int64_t>(RowBlock::kRows) == 0) TellObserver(read_);
    }
  } catch (const engine::Failure& f) {
    failure = stop_ ? "the reading was stopped" : EngineFailureText(f, what_, dataSource_);
  } catch (const RuntimeError& e) {
    failure = e.Description();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  EndReading();
  std::function<void()> then;
  {
    std::lock_guard lock(mutex_);
    ended_ = true;
    if (published_ < 0 && failure.empty()) published_ = read_;  // an uncountable query's rows, all read
    endFailure_ = std::move(failure);
    then = std::move(whenCounted_);
    whenCounted_ = nullptr;
    arrived_.notify_all();
  }
  if (then) then();
}

void SnapshotReader::EndReading() noexcept {
  rowNumberAfter_.reset();
  rowsFrom_.reset();
  rowNumberFromEnd_.reset();
  tail_.reset();
  query_.reset();
  if (db_) {
    db_->EndRead();
    if (trace::Tracing()) TellStatement(readSql_, read_, traceStart_ ? trace::SteadyMicros() - traceStart_ : 0);
  }
  db_.reset();
}

void SnapshotReader::TellStatement(std::string sql, std::int64_t rows, std::int64_t micros,
                                   std::vector<Value> bound) noexcept {
  try {
    trace::Event event;
    event.kind = trace::EventKind::Statement;
    event.sql = std::move(sql);
    event.values = std::move(bound);
    event.rows = rows;
    event.durationMicros = micros;
    trace::Tell(std::move(event), traceContext_);
  } catch (...) {
  }
}

void SnapshotReader::HandOver(std::size_t index, RowBlock block) {
  block.Trim();
  if (block.Rows() > 0) blockBytes_ = block.Bytes() * RowBlock::kRows / block.Rows();
  std::lock_guard lock(mutex_);
  ready_.push_back(Placed{index, std::move(block)});
  arrived_.notify_all();
}

SnapshotReader::Delivery SnapshotReader::Take(bool wait) {
  if (wait) ReadOn();
  std::unique_lock lock(mutex_);
  if (wait) arrived_.wait(lock, [&] { return !ready_.empty() || ended_; });
  Delivery delivery;
  delivery.blocks.reserve(ready_.size());
  for (Placed& b : ready_) delivery.blocks.push_back(std::move(b));
  ready_.clear();
  delivery.ended = ended_;
  delivery.failure = endFailure_;
  lock.unlock();
  if (delivery.ended && thread_.joinable()) thread_.join();
  return delivery;
}

}  // namespace data
