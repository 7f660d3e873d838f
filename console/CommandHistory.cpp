/*
 * Holds the console's commands in a list that is read from a JSON file at construction and written
 * back whole by each non-blank Add. Older and Newer move one index over that list, and Add ends
 * the walk. When the file cannot be opened or written, the reason goes to problem_ and the list
 * carries on in memory.
 */
#include "console/CommandHistory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace console {

namespace {

constexpr const char* kFileName = "konzola-istorija.json";

std::optional<QString> AbsoluteFolder(const char* value) {
  if (!value || !*value) return std::nullopt;
  const QString folder = QString::fromLocal8Bit(value);
  if (!QDir::isAbsolutePath(folder)) return std::nullopt;
  return folder;
}

}  // namespace

std::optional<QString> CommandHistory::DefaultFile(const platform::EnvironmentLookup& environment) {
  if (std::optional<QString> state = AbsoluteFolder(environment("XDG_STATE_HOME")))
    return *state + "/tralmona/" + kFileName;
  if (std::optional<QString> home = AbsoluteFolder(environment("HOME")))
    return *home + "/.local/state/tralmona/" + kFileName;
  return std::nullopt;
}

CommandHistory::CommandHistory(std::optional<QString> file) : file_(std::move(file)) { Load(); }

void CommandHistory::Load() {
  if (!file_) return;
  QFile in(*file_);
  // A missing file is the ordinary first run, so it is not reported as a problem.
  if (!in.exists()) return;
  if (!in.open(QIODevice::ReadOnly)) {
    problem_ = in.errorString();
    return;
  }
  // A file that is not what this program writes is left alone, unread.
  const QJsonDocument document = QJsonDocument::fromJson(in.read(4 * 1024 * 1024));
  // Text that does not parse yields an empty array, so no command is loaded from it.
  for (const QJsonValue entry : document.array())
    if (entry.isString()) commands_ << entry.toString();
  while (commands_.size() > kKept) commands_.removeFirst();
}

void CommandHistory::Save() {
  if (!file_) return;
  QDir().mkpath(QFileInfo(*file_).absolutePath());
  // QSaveFile replaces the old file only at commit, so a write that fails leaves the earlier
  // history whole.
  QSaveFile out(*file_);
  if (out.open(QIODevice::WriteOnly)) {
    out.write(QJsonDocument(QJsonArray::fromStringList(commands_)).toJson(QJsonDocument::Compact));
    if (out.commit()) {
      problem_.clear();
      return;
    }
  }
  problem_ = out.errorString();
}

void CommandHistory::Add(const QString& command) {
  // The index must not outlive a change to the list: dropping the oldest command would shift what
  // it points to.
  walking_ = -1;
  typed_.clear();
  if (command.trimmed().isEmpty()) return;
  if (commands_.isEmpty() || commands_.last() != command) commands_ << command;
  while (commands_.size() > kKept) commands_.removeFirst();
  Save();
}

std::optional<QString> CommandHistory::Older(const QString& typed) {
  if (commands_.isEmpty() || walking_ == 0) return std::nullopt;
  if (walking_ < 0) {
    typed_ = typed;
    // Starts one past the newest: with 3 commands the first Up goes from 3 to index 2, and a walk
    // at 0 goes no further.
    walking_ = static_cast<int>(commands_.size());
  }
  return commands_[--walking_];
}

std::optional<QString> CommandHistory::Newer() {
  if (walking_ < 0) return std::nullopt;
  if (++walking_ >= commands_.size()) {
    walking_ = -1;
    return typed_;
  }
  return commands_[walking_];
}

}  // namespace console
