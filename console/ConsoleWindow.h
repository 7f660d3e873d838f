#pragma once

#include <QString>
#include <QWidget>
#include <chrono>
#include <memory>
#include <optional>

#include "common/ConflictHost.h"
#include "common/RecordHost.h"
#include "console/CommandHistory.h"
#include "console/ModelBridge.h"
#include "console/ScriptSession.h"

class QLabel;
class QMenu;
class QMenuBar;
class QPlainTextEdit;

namespace console {

class CommandInput;

// "Konzola": the learner types the recordset model's calls in JavaScript and
// sees each input and its value or error. A modeless window of its own, like
// "Šta baza vidi". Its objects live from the first command until the window
// is closed, which closes its recordsets, then its connection, sending
// nothing. It lends its current recordset (the last made or used) to the
// panels that work on the window in front.
class ConsoleWindow final : public QWidget, public common::ConflictHost, public common::RecordHost {
  Q_OBJECT
 public:
  static const QString kCaption;

  struct Options {
    std::optional<QString> historyFile;
    std::chrono::milliseconds runLimit = ScriptSession::kRunLimit;
    ModelBridge::ConnectionOpener openConnection;  // the chapters' own when empty
  };
  explicit ConsoleWindow(Options options);
  ~ConsoleWindow() override;

  void Toggle();
  // Runs what "Naredba" holds, as Enter does.
  void RunInput();
  // Places a lesson's first step into "Naredba"; each step run places the next.
  void StartLesson(int index);

  CommandInput* Input() const { return input_; }
  QPlainTextEdit* Output() const { return output_; }
  QMenu* Examples() const { return examples_; }
  const CommandHistory& History() const { return history_; }
  bool HasSession() const { return session_ != nullptr; }

  QWidget* HostWindow() const override;
  data::Recordset* HeldRecordset() const override;
  void ShowCurrentRowAgain() override {}

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  ScriptSession& Session();
  void EndSession() noexcept;
  void Append(const QString& text);
  void Echo(const QString& command);
  bool ShowOlder();
  bool ShowNewer();
  bool CompleteName();
  void PlaceNextStep(const QString& ran);

  Options options_;
  CommandHistory history_;
  std::unique_ptr<ScriptSession> session_;
  QMenuBar* menu_ = nullptr;
  QMenu* examples_ = nullptr;
  QPlainTextEdit* output_ = nullptr;
  QLabel* inputLabel_ = nullptr;
  CommandInput* input_ = nullptr;
  int lesson_ = -1, step_ = -1;
};

}  // namespace console
