#pragma once

#include <QJSEngine>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>

#include "console/ModelBridge.h"
#include "console/RunLimit.h"

namespace console {

// One engine with the model's objects in it, as long as the console is
// open. The engine has the language alone: no file, process or network
// access, nothing but what the bridge lends it.
class ScriptSession {
 public:
  static constexpr std::chrono::milliseconds kRunLimit{5000};
  // A command that prints without end keeps its last lines only.
  static constexpr int kPrintedKept = 2000;

  explicit ScriptSession(ModelBridge::ConnectionOpener openConnection,
                         std::chrono::milliseconds limit = kRunLimit);
  ~ScriptSession();

  struct Outcome {
    QStringList printed;  // by print(...), in order: the last kPrintedKept
    long long printedDropped = 0;  // lines printed before those
    QString value;        // the value as the learner writes it; empty for none
    QString error;        // the error's text; empty when it ran to its end
    bool stopped = false; // the run limit ended it
  };
  Outcome Run(const QString& code);

  // The names defined now at the top level (the learner's variables too).
  QStringList GlobalNames() const;
  // Closes the recordsets, then the connection, sending nothing.
  void CloseAll() noexcept { bridge_->CloseAll(); }
  data::Recordset* CurrentRecordset() const { return bridge_->CurrentRecordset(); }
  const ModelBridge& Bridge() const { return *bridge_; }

 private:
  QJSEngine engine_;
  std::unique_ptr<ModelBridge> bridge_;
  RunLimit limit_;
  QStringList printed_;
  long long printedDropped_ = 0;
};

}  // namespace console
