#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "platform/Environment.h"

namespace console {

// The commands run, oldest first, walked with Up and Down as a shell does,
// and kept in a file for the next run. A command that repeats the one
// before it is kept once.
class CommandHistory {
 public:
  static constexpr int kKept = 500;

  // The file under the user's state folder: $XDG_STATE_HOME/tralmona/, or
  // ~/.local/state/tralmona/ when that is unset, empty or not absolute.
  // Nullopt when neither names a folder: the history then lives for the run.
  static std::optional<QString> DefaultFile(const platform::EnvironmentLookup& environment);

  explicit CommandHistory(std::optional<QString> file = std::nullopt);

  void Add(const QString& command);
  // Up: the command before the one shown; `typed` is kept while walking, so
  // that Down past the newest gives it back. Nullopt at either end.
  std::optional<QString> Older(const QString& typed);
  std::optional<QString> Newer();
  const QStringList& Commands() const { return commands_; }
  // Why the file could not be read or written, when it could not.
  const QString& Problem() const { return problem_; }

 private:
  void Load();
  void Save();

  std::optional<QString> file_;
  QStringList commands_;
  int walking_ = -1;  // the index shown, -1 while not walking
  QString typed_;
  QString problem_;
};

}  // namespace console
