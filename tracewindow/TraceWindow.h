#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "data/trace/Sink.h"
#include "tracewindow/EventLog.h"
#include "tracewindow/LogView.h"
#include "tracewindow/StateStore.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QTabWidget;
class QTableView;

namespace tracewindow {

class StatePane;
class StatementLogModel;
class TraceFeed;

// "Šta baza vidi": a modeless window beside the chapters that shows every
// statement the data layer sends, with its values in place, and the state
// of the recordset in front. It listens only while it is shown, so with it
// closed the program runs as it would without it; what it logged stays
// until "Obriši". Its place and size are kept for the next start.
class TraceWindow final : public QWidget {
  Q_OBJECT
 public:
  static const QString kCaption;

  explicit TraceWindow(std::size_t capacity = EventLog::kCapacity);
  ~TraceWindow() override;

  void Toggle();
  // A further panel beside "Stanje", in a tab of its own.
  void AddPanel(QWidget* panel, const QString& title);

  // Names the window in front, as the trace names windows; the state pane
  // shows that window's recordset, or else the one touched last.
  void SetFrontWindowNamer(std::function<std::string()> namer);
  // Where "Sačuvaj…" asks for the file; an empty answer saves nothing.
  using SavePathAsker = std::function<QString(QWidget* parent)>;
  void SetSavePathAsker(SavePathAsker asker);

  // Writes the whole log as text; false (and the reason) when it could not.
  bool SaveTo(const QString& path, QString* error = nullptr) const;
  void CopySelection() const;
  void Clear();

  // A line under the buttons for what the learner should know about the
  // trace itself (a trace file that could not be written); empty hides it.
  void SetStatus(const QString& text);
  QLabel* StatusLine() const { return status_; }

  QTableView* Log() const { return log_; }
  // The chosen row's whole statement, wrapped, for one too long for its cell.
  QPlainTextEdit* Detail() const { return detail_; }
  StatementLogModel& Model() const { return *model_; }
  StatePane& State() const { return *state_; }
  QTabWidget* Panels() const { return panels_; }
  QPushButton* CopyButton() const { return copy_; }
  QPushButton* SaveButton() const { return save_; }
  QPushButton* ClearButton() const { return clear_; }
  // What the data layer talks to; tests feed it directly.
  data::trace::Listener& Feed() const;

 signals:
  // The log has taken in what arrived: a panel that follows the window in
  // front may look whether that window moved.
  void CaughtUp();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void BuildLog();
  QWidget* BuildButtons();
  void CatchUp();
  void ShowDetail(const QModelIndex& current);
  void ShowFrontState();
  void AskAndSave();
  void KeepPlace() const;
  void TakeKeptPlace();

  EventLog events_;
  StateStore states_;
  std::unique_ptr<TraceFeed> feed_;
  StatementLogModel* model_ = nullptr;
  LogView* log_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QPlainTextEdit* detail_ = nullptr;
  QTabWidget* panels_ = nullptr;
  StatePane* state_ = nullptr;
  QPushButton *copy_ = nullptr, *save_ = nullptr, *clear_ = nullptr;
  QLabel* status_ = nullptr;
  std::function<std::string()> frontWindow_;
  SavePathAsker askPath_;
  bool listening_ = false;
};

}  // namespace tracewindow
