// The trace window: the paint of the log's last screen with 100,000 events
// against the same with 1,000 (the view must read only the rows it shows);
// the peak memory of 100,000 events of a batch send, in a process of its
// own, against 64 MB; and, with the window open against closed, chapter
// 3.2's whole click over 100,000 rows and an UpdateBatch of 10,000 changed
// rows on tmpfs. Each figure is the median of rounds taken in turn; what the
// window does after the work (taking the events in, painting) is counted
// with the work, as the learner waits for it too. With --profile [rounds]
// it only sends the batch with the window open and tells where the time
// after the send went, widget by widget, and under callgrind counts the send
// and the taking in apart (--profile [rounds] [rows]: 12 rows
// profile a learner's send); with --grab SHOWN DRAWN it saves the window
// after the 12-row send as two PNG files; with --12-rows it times
// only the 12-row line, as the whole run does. Then each of the three shapes of a send
// (SendShapes.h) with the window open against closed, each its own line;
// the lines before them stay as they were.
#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>

#include "bench/ChangedRows.h"
#include "bench/Chapter32Click.h"
#include "bench/ChapterBench.h"
#include "bench/Instructions.h"
#include "bench/SendShapes.h"
#include "chapters/frmChapter32.h"
#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"
#include "data/errors/RuntimeError.h"
#include "tracewindow/StatementLogModel.h"
#include "tracewindow/TraceWindow.h"

namespace {

constexpr int kRounds = 11;
constexpr int kMemoryRounds = 3;
constexpr long kLoggedEvents = 100'000;
// A 12-row send takes a fraction of a millisecond: many rounds.
constexpr int kRoundsOf12Rows = 201;

// One statement of a batch that changed every column of a users row: six
// values set, and the key and the six values as read in its WHERE clause.
data::trace::Event BatchEvent(long i) {
  using data::Value;
  data::trace::Event e;
  e.kind = data::trace::EventKind::Statement;
  e.timeMicros = 1'760'000'000'000'000 + i * 40;
  e.window = "frmChapter36";
  e.recordset = 7;
  e.call = "UpdateBatch";
  e.sql =
      "UPDATE \"tbl_Korisnici\" SET \"Username\" = ?1, \"Password\" = ?2, \"Ime\" = ?3, \"Prezime\" = ?4, "
      "\"DatumRodjenja\" = ?5, \"Telefon\" = ?6 WHERE \"UserID\" IS ?7 AND \"Username\" IS ?8 AND \"Password\" IS ?9 "
      "AND \"Ime\" IS ?10 AND \"Prezime\" IS ?11 AND \"DatumRodjenja\" IS ?12 AND \"Telefon\" IS ?13";
  const std::string n = std::to_string(i);
  e.values = {Value::Text("mdjordjevic" + n), Value::Text("demo" + n.substr(n.size() > 2 ? n.size() - 2 : 0)),
              Value::Text("Marija"),          Value::Text("Đorđević"),
              Value::Date({1980, 1 + static_cast<int>(i % 12), 1 + static_cast<int>(i % 28)}),
              Value::Text("061 " + n),        Value::Integer(i),
              Value::Text("mmarkovic" + n),   Value::Text("demo01"),
              Value::Text("Milan"),           Value::Text("Marković"),
              Value::Date({1979, 5, 20}),     i % 12 == 0 ? Value::Null() : Value::Text("060 " + n)};
  e.rows = 1;
  e.durationMicros = 3;
  return e;
}

void Log(tracewindow::TraceWindow& window, long events) {
  for (long i = 0; i < events; ++i) window.Feed().OnEvent(BatchEvent(i));
  QCoreApplication::processEvents();  // the window takes them in
}

// --- the paint of the last screen ---

void ShowLastScreen(tracewindow::TraceWindow& window) {
  window.Log()->scrollToBottom();
  bench::PaintNow(window.Log());
}

void Rewind(tracewindow::TraceWindow& window) {
  window.Log()->scrollToTop();
  bench::PaintNow(window.Log());
}

double PaintRatio() {
  tracewindow::TraceWindow few, many;
  for (auto* w : {&few, &many}) w->resize(1200, 600);
  Log(few, 1'000);
  Log(many, kLoggedEvents);
  bench::ShowExposed(&few);
  bench::ShowExposed(&many);
  const auto m = bench::MedianSeconds(kRounds * 3, {bench::Timed([&] { ShowLastScreen(few); }, [&] { Rewind(few); }),
                                                    bench::Timed([&] { ShowLastScreen(many); }, [&] { Rewind(many); })});
  const auto* bar = many.Log()->verticalScrollBar();
  if (bar->value() != bar->maximum() || many.Model().rowCount() != kLoggedEvents)
    throw std::runtime_error("the log with 100,000 events did not show its last screen");
  std::printf("# the log's last screen, medians of %d rounds: 1,000 events %.3f ms, 100,000 events %.3f ms\n",
              kRounds * 3, m[0] * 1e3, m[1] * 1e3);
  few.close();
  many.close();
  return m[1] / m[0];
}

// --- memory ---

// The child: the window open and painted, then 100,000 batch events logged
// and the last screen painted; it tells its peak before and after.
int LogAlone() {
  tracewindow::TraceWindow window;
  window.resize(1200, 600);
  Log(window, 1);
  bench::ShowExposed(&window);
  bench::ShowExposed(&window);
  window.Log()->viewport()->update();
  bench::PaintNow(window.Log());
  std::printf("before %.3f\n", bench::PeakMiBOf("self"));
  window.hide();
  Log(window, kLoggedEvents);
  bench::ShowExposed(&window);
  bench::ShowExposed(&window);
  window.Log()->viewport()->update();
  ShowLastScreen(window);
  bench::ReportPeak();
  window.close();
  return 0;
}

double LoggedMiB() {
  std::vector<double> grown;
  for (int i = 0; i < kMemoryRounds; ++i) {
    const bench::ChildRun run = bench::RunSelf({"--log-alone"});
    const double before = std::stod(run.output.substr(run.output.find("before ") + 7));
    grown.push_back(run.peakMiB - before);
  }
  return bench::Median(grown);
}

// --- chapter 3.2's click ---

void Click(const bench::fs::path& file) { bench::ClickChapter32(bench::ConnectionString(file)); }

// Asks for every event and state and keeps none: what the data layer's
// telling costs by itself, apart from what the window does with it.
class BareListener final : public data::trace::Listener {
 public:
  void OnEvent(const data::trace::Event&) override {}
  bool WantsState() const noexcept override { return true; }
  void OnState(const data::trace::RecordsetState&) override {}
};

// The window closed (and no listener), or open with its log emptied and
// painted, before a timed piece of work.
void Closed(tracewindow::TraceWindow& trace, BareListener& bare) {
  trace.close();
  data::trace::Sink::Instance().Remove(&bare);
  QCoreApplication::processEvents();
}

void Open(tracewindow::TraceWindow& trace, BareListener& bare) {
  Closed(trace, bare);
  bench::ShowExposed(&trace);
  trace.Clear();
  // The emptied log is painted before the work begins: that paint is the
  // clearing's, not the work's.
  QCoreApplication::processEvents();
}

// A send of one shape with the window closed against open, round by round;
// what the window does after the send (taking the events in, painting) is
// counted with it.
std::vector<std::vector<double>> ShapeRounds(tracewindow::TraceWindow& trace, BareListener& bare,
                                             const bench::fs::path& file, const bench::SendShape& shape, int& round) {
  bench::ChangedRows batch;
  const auto send = [&] {
    batch.rs->UpdateBatch(data::adAffectAll);
    QCoreApplication::processEvents();
  };
  const auto change = [&] { batch = bench::ChangeShape(file, shape, ++round); };
  return bench::SecondsOfRounds(shape.rows < 1000 ? kRoundsOf12Rows : kRounds,
                                {bench::Timed(send, [&] { Closed(trace, bare); change(); }),
                                 bench::Timed(send, [&] { Closed(trace, bare); change(); Open(trace, bare); })});
}

void PrintShape(const bench::SendShape& shape, const std::vector<std::vector<double>>& rounds) {
  const auto m = bench::Medians(rounds);
  std::printf("# UpdateBatch of %s on tmpfs, medians of %zu rounds: window closed %.4f ms, open %.4f ms\n",
              shape.name.c_str(), rounds[0].size(), m[0] * 1e3, m[1] * 1e3);
  bench::PrintRatio(("trace_window_open_update_batch_" + shape.name + "_vs_closed").c_str(),
                    bench::MedianRatio(rounds[1], rounds[0]), shape.rows < 1000 ? 2.0 : 1.30);
}

// --- UpdateBatch ---

// Each row in a statement of its own, so that the window takes in an event
// for every row; or, with `inGroups`, every row changing the same column, so
// that the rows go to the database in groups.
bench::ChangedRows ChangeRows(const bench::fs::path& file, long rows, bool inGroups = false) {
  static int round = 0;
  ++round;
  const auto value = [](long n) { return "06" + std::to_string(round % 10) + " " + std::to_string(n); };
  return inGroups ? bench::ChangeEveryPhone(file, rows, value) : bench::ChangeRowsOneByOne(file, rows, value);
}

// --- profile: where the open window's part of a batch send goes ---

// Times, per widget, the events that repaint and lay out the window, and
// the queued calls that take the events in; the paint of one widget does not
// include its children's, which are sent their own paint events.
class EventCensus final : public QObject {
 public:
  struct Tally {
    int count = 0;
    qint64 nanos = 0;
    qint64 pixels = 0;  // painted
  };
  EventCensus() { qApp->installEventFilter(this); }
  ~EventCensus() override { qApp->removeEventFilter(this); }
  void Listen(bool on) { on_ = on; }
  void Print(int rounds) const {
    for (const auto& [key, t] : tallies_)
      std::printf("  %-70s %5.1f per send %7.3f ms per send %8.0f pixels per send\n", key.c_str(),
                  static_cast<double>(t.count) / rounds, static_cast<double>(t.nanos) / 1e6 / rounds,
                  static_cast<double>(t.pixels) / rounds);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    const char* kind = KindOf(event->type());
    if (!on_ || !kind || event == resending_) return false;
    Tally& t = tallies_[std::string(kind) + " " + NameOf(object)];
    ++t.count;
    if (event->type() == QEvent::Paint)
      for (const QRect& r : static_cast<QPaintEvent*>(event)->region()) t.pixels += qint64{r.width()} * r.height();
    if (event->type() == QEvent::Resize || event->type() == QEvent::Move) return false;
    // Sent on again inside the timing (past this filter, to the object's
    // own filters and handler), and then taken as handled.
    QEvent* const outer = resending_;
    resending_ = event;
    QElapsedTimer timer;
    timer.start();
    QCoreApplication::sendEvent(object, event);
    t.nanos += timer.nsecsElapsed();
    resending_ = outer;
    return true;
  }

 private:
  static const char* KindOf(QEvent::Type type) {
    switch (type) {
      case QEvent::Paint: return "paint";
      case QEvent::UpdateRequest: return "update-request";
      case QEvent::LayoutRequest: return "layout-request";
      case QEvent::MetaCall: return "queued-call";
      case QEvent::Resize: return "resize";
      case QEvent::Move: return "move";
      default: return nullptr;
    }
  }
  static std::string NameOf(QObject* object) {
    std::string name = object->metaObject()->className();
    if (auto* bar = qobject_cast<QScrollBar*>(object); bar && bar->parent() && bar->parent()->parent())
      return std::string(bar->orientation() == Qt::Vertical ? "vertical" : "horizontal") + " scroll bar of " +
             NameOf(bar->parent()->parent());
    if (auto* area = qobject_cast<QAbstractScrollArea*>(object->parent()); area && area->viewport() == object)
      return "viewport of " + NameOf(area);
    if (auto* w = qobject_cast<QWidget*>(object); w && !w->accessibleName().isEmpty())
      name += " '" + w->accessibleName().toStdString() + "'";
    else if (object->parent())
      name += std::string(" in ") + object->parent()->metaObject()->className();
    return name;
  }
  std::map<std::string, Tally> tallies_;
  QEvent* resending_ = nullptr;
  bool on_ = false;
};

// Sends the batch with the window open, as the ratio does, `rounds` times:
// how long the send and the taking in took apart, and what was painted.
int Profile(int rounds, long rows) {
  bench::Folder shm("/dev/shm");
  const auto batchFile = shm / "users-10k.db";
  bench::MakeUsers(batchFile, 10'000);
  tracewindow::TraceWindow trace;
  trace.resize(1200, 600);
  bench::ChangedRows batch;
  EventCensus census;
  std::vector<double> sends, takings;
  for (int round = 0; round <= rounds; ++round) {
    trace.close();
    QCoreApplication::processEvents();
    // A learner's send profiled as its ratio line sends it.
    batch = rows == 12 ? bench::ChangeShape(batchFile, bench::SendShapes(10'000).back(), round + 1)
                       : ChangeRows(batchFile, rows);
    bench::ShowExposed(&trace);
    trace.Clear();
    QCoreApplication::processEvents();
    census.Listen(round > 0);  // the first round warms up
    QElapsedTimer timer;
    timer.start();
    // Under callgrind (--instr-atstart=no) each part is counted in a dump of its own.
    bench::Counted("send", [&] { batch.rs->UpdateBatch(data::adAffectAll); });
    const qint64 sent = timer.nsecsElapsed();
    bench::Counted("taking in", [] { QCoreApplication::processEvents(); });
    census.Listen(false);
    if (round == 0) continue;
    sends.push_back(static_cast<double>(sent) / 1e6);
    takings.push_back(static_cast<double>(timer.nsecsElapsed() - sent) / 1e6);
  }
  std::printf("# UpdateBatch of %ld rows, window open, medians of %d rounds: send %.3f ms, taking in %.3f ms\n", rows,
              rounds, bench::Median(sends), bench::Median(takings));
  std::printf("# events in the taking in and the send, per send (times inclusive of what each one sends on):\n");
  census.Print(rounds);
  trace.close();
  return 0;
}

// The window as the learner sees it after the 12-row send the ratio times,
// saved as a PNG: what a change to the drawing must leave as it was. The
// pixels are the window's own on the screen, as painted, and, in
// `drawnPath`, as the window draws itself again into an image of its own.
int Grab(const char* path, const char* drawnPath) {
  bench::Folder shm("/dev/shm");
  const auto file = shm / "users-10k.db";
  bench::MakeUsers(file, 10'000);
  tracewindow::TraceWindow trace;
  trace.resize(1200, 600);
  const bench::SendShape shape = bench::SendShapes(10'000).back();
  bench::ChangedRows batch = bench::ChangeShape(file, shape, 1);
  bench::ShowExposed(&trace);
  trace.Clear();
  QCoreApplication::processEvents();
  batch.rs->UpdateBatch(data::adAffectAll);
  QCoreApplication::processEvents();
  // One paint more: the words met before now come from their pictures.
  trace.repaint();
  if (!trace.screen()->grabWindow(trace.winId()).save(path) || !trace.grab().save(drawnPath))
    throw std::runtime_error(std::string("could not write ") + path + " or " + drawnPath);
  trace.close();
  return 0;
}

void Measure() {
  const double paint = PaintRatio();
  const double logged = LoggedMiB();

  bench::Folder shm("/dev/shm");
  const auto clickFile = shm / "users-100k.db", batchFile = shm / "users-10k.db";
  bench::MakeUsers(clickFile, 100'000);
  bench::MakeUsers(batchFile, 10'000);

  tracewindow::TraceWindow trace;
  trace.resize(1200, 600);
  BareListener bare;
  const auto closed = [&] { Closed(trace, bare); };
  const auto open = [&] { Open(trace, bare); };
  const auto bareOnly = [&] {
    closed();
    data::trace::Sink::Instance().Add(&bare);
  };

  auto& form = chapters::frmChapter32::Instance();
  form.Show();
  const auto emptyBox = [&] { form.Ctl().txtData->SetText(""); };
  const auto clickRounds =
      bench::SecondsOfRounds(kRounds, {bench::Timed([&] { Click(clickFile); }, [&] { closed(); emptyBox(); }),
                                       bench::Timed([&] { Click(clickFile); }, [&] { open(); emptyBox(); }),
                                       bench::Timed([&] { Click(clickFile); }, [&] { bareOnly(); emptyBox(); })});
  closed();
  const std::size_t clickEvents = static_cast<std::size_t>(trace.Model().rowCount());
  form.Unload();

  bench::ChangedRows batch;
  const auto send = [&] {
    batch.rs->UpdateBatch(data::adAffectAll);
    QCoreApplication::processEvents();
  };
  const auto sendRounds = bench::SecondsOfRounds(
      kRounds, {bench::Timed(send, [&] { closed(); batch = ChangeRows(batchFile, 10'000); }),
                bench::Timed(send, [&] { closed(); batch = ChangeRows(batchFile, 10'000); open(); }),
                bench::Timed(send, [&] { closed(); batch = ChangeRows(batchFile, 10'000); bareOnly(); })});
  closed();
  const std::size_t sendEvents = static_cast<std::size_t>(trace.Model().rowCount());
  const auto groupedRounds = bench::SecondsOfRounds(
      kRounds, {bench::Timed(send, [&] { closed(); batch = ChangeRows(batchFile, 10'000, true); }),
                bench::Timed(send, [&] { closed(); batch = ChangeRows(batchFile, 10'000, true); open(); })});
  closed();
  const std::size_t groupedEvents = static_cast<std::size_t>(trace.Model().rowCount());
  std::vector<std::pair<bench::SendShape, std::vector<std::vector<double>>>> shapes;
  int round = 0;
  for (const bench::SendShape& shape : bench::SendShapes(10'000))
    shapes.emplace_back(shape, ShapeRounds(trace, bare, batchFile, shape, round));
  closed();
  trace.close();

  const auto clicks = bench::Medians(clickRounds), sends = bench::Medians(sendRounds),
             grouped = bench::Medians(groupedRounds);
  std::printf("# 100,000 logged batch events: %.1f MiB more at the peak (medians of %d processes)\n", logged,
              kMemoryRounds);
  std::printf("# chapter 3.2's click over 100,000 rows, medians of %d rounds: window closed %.4f s, open %.4f s"
              " (%zu events logged); a listener that keeps nothing %.4f s\n",
              kRounds, clicks[0], clicks[1], clickEvents, clicks[2]);
  std::printf("# UpdateBatch of 10,000 rows on tmpfs, each in a statement of its own, medians of %d rounds:"
              " window closed %.4f s, open %.4f s (%zu events logged); a listener that keeps nothing %.4f s\n",
              kRounds, sends[0], sends[1], sendEvents, sends[2]);
  std::printf("# UpdateBatch of 10,000 rows on tmpfs in groups, medians of %d rounds: window closed %.4f s,"
              " open %.4f s (%zu events logged)\n",
              kRounds, grouped[0], grouped[1], groupedEvents);
  bench::PrintRatio("trace_log_last_screen_100000_vs_1000_events", paint, 1.5);
  bench::PrintRatio("trace_log_peak_memory_100000_vs_64mb", logged * 1024 * 1024 / (64.0 * 1000 * 1000), 1.0);
  bench::PrintRatio("trace_window_open_chapter32_click_100000_vs_closed",
                    bench::MedianRatio(clickRounds[1], clickRounds[0]), 1.10);
  bench::PrintRatio("trace_window_open_update_batch_10000_vs_closed", bench::MedianRatio(sendRounds[1], sendRounds[0]),
                    1.30);
  bench::PrintRatio("trace_window_open_update_batch_10000_in_groups_vs_closed",
                    bench::MedianRatio(groupedRounds[1], groupedRounds[0]), 1.30);
  for (const auto& [shape, rounds] : shapes) PrintShape(shape, rounds);
}

// The 12-row line alone, timed as in the whole run.
void LearnersSend() {
  bench::Folder shm("/dev/shm");
  const auto batchFile = shm / "users-10k.db";
  bench::MakeUsers(batchFile, 10'000);
  tracewindow::TraceWindow trace;
  trace.resize(1200, 600);
  BareListener bare;
  int round = 0;
  const bench::SendShape shape = bench::SendShapes(10'000).back();
  const auto rounds = ShapeRounds(trace, bare, batchFile, shape, round);
  Closed(trace, bare);
  PrintShape(shape, rounds);
}

}  // namespace

int main(int argc, char** argv) {
  return bench::RunWindowBench(argc, argv, "bench_tracewindow", [&] {
    if (argc == 2 && std::strcmp(argv[1], "--log-alone") == 0) return LogAlone();
    if (argc == 2 && std::strcmp(argv[1], "--12-rows") == 0) {
      LearnersSend();
      return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--grab") == 0) return Grab(argv[2], argv[3]);
    if (argc >= 2 && std::strcmp(argv[1], "--profile") == 0)
      return Profile(argc >= 3 ? std::max(1, std::atoi(argv[2])) : 15, argc >= 4 ? std::max(1, std::atoi(argv[3])) : 10'000);
    Measure();
    return 0;
  });
}
