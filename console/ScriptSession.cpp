/*
 * Sets up one script engine with the model's objects and runs the learner's commands in it, one at
 * a time. The constructor gives the prelude the bridge and the constants, then hands the error
 * maker it returns and a print sink to the bridge. Run evaluates each command between Arm and
 * Disarm and sorts what comes back into a value or an error text; variables stay in the engine
 * from one Run to the next.
 */
#include "console/ScriptSession.h"

#include <QJSValueIterator>

#include "console/LearnerText.h"
#include "console/ModelConstants.h"
#include "console/ModelPrelude.h"

namespace console {

ScriptSession::ScriptSession(ModelBridge::ConnectionOpener openConnection, std::chrono::milliseconds limit)
    : bridge_(std::make_unique<ModelBridge>(engine_, std::move(openConnection))), limit_(engine_, limit) {
  // The bridge stays the session's: the engine must not delete it.
  QJSEngine::setObjectOwnership(bridge_.get(), QJSEngine::CppOwnership);
  QJSValue constants = engine_.newObject();
  for (const NamedConstant& c : ModelConstants()) constants.setProperty(c.name, static_cast<double>(c.value));
  const QJSValue prelude = engine_.evaluate(ModelPrelude(), QStringLiteral("model"));
  const QJSValue maker = prelude.call({engine_.newQObject(bridge_.get()), constants, engine_.globalObject()});
  bridge_->SetErrorMaker(maker);
  bridge_->SetPrinter([this](const QString& line) {
    printed_ << line;
    if (printed_.size() > kPrintedKept) {
      printed_.removeFirst();
      ++printedDropped_;
    }
  });
}

ScriptSession::~ScriptSession() { bridge_->CloseAll(); }

ScriptSession::Outcome ScriptSession::Run(const QString& code) {
  Outcome outcome;
  printed_.clear();
  printedDropped_ = 0;
  limit_.Arm();
  QStringList thrownAt;  // filled when the script ended by an exception
  const QJSValue result = engine_.evaluate(code, QStringLiteral("Naredba"), 1, &thrownAt);
  outcome.stopped = limit_.Disarm();
  outcome.printed = std::move(printed_);
  outcome.printedDropped = printedDropped_;
  printed_.clear();
  // Tested before isError, because an interrupted evaluation comes back as an error too and would
  // hide the reason. A limit of 5000 ms reads as 5 s.
  if (outcome.stopped) {
    outcome.error = QStringLiteral("Naredba je prekinuta: radila je duže od %1 s.")
                        .arg(static_cast<double>(limit_.Limit().count()) / 1000.0);
  } else if (result.isError()) {
    outcome.error = ErrorText(result);
  } else if (!thrownAt.isEmpty()) {  // a thrown value that is no error object
    outcome.error = "Izuzetak: " + LearnerText(result);
  } else if (!result.isUndefined()) {
    outcome.value = LearnerText(result);
  }
  return outcome;
}

QStringList ScriptSession::GlobalNames() const {
  QStringList names;
  QJSValueIterator it(engine_.globalObject());
  while (it.hasNext()) {
    it.next();
    names << it.name();
  }
  return names;
}

}  // namespace console
