#pragma once

#include <QJSValue>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"

class QJSEngine;

namespace console {

// What the script's model objects call: the recordsets and the connection
// the console holds, reached by number, so that the script holds no C++
// object itself. Every call that fails with the model's run-time error
// throws it into the script as an error with `number` and `description`.
// The names a script sees are those of the prelude (ModelPrelude), which
// wraps these calls in objects shaped like the model's.
class ModelBridge final : public QObject {
  Q_OBJECT
 public:
  using ConnectionOpener = std::function<void(std::shared_ptr<data::Connection>&)>;
  ModelBridge(QJSEngine& engine, ConnectionOpener openConnection);
  ~ModelBridge() override;

  // The script's function that makes an error of the model from its number and description.
  void SetErrorMaker(const QJSValue& maker) { makeError_ = maker; }
  // Where print(...) writes.
  void SetPrinter(std::function<void(const QString&)> printer) { printer_ = std::move(printer); }
  // Closes every recordset, then the connection, sending nothing; errors are ignored.
  void CloseAll() noexcept;
  // The recordset last made or used; null when there is none.
  data::Recordset* CurrentRecordset() const;
  const std::shared_ptr<data::Connection>& ConnectionHeld() const { return connection_; }

  Q_INVOKABLE int newRecordset();
  Q_INVOKABLE QJSValue rsGet(int id, const QString& name);
  Q_INVOKABLE void rsSet(int id, const QString& name, const QJSValue& value);
  Q_INVOKABLE QJSValue rsCall(int id, const QString& method, const QJSValue& args);
  Q_INVOKABLE QJSValue fieldCount(int id);
  Q_INVOKABLE QJSValue fieldGet(int id, const QJSValue& key, const QString& name);
  Q_INVOKABLE void fieldSet(int id, const QJSValue& key, const QJSValue& value);
  Q_INVOKABLE QJSValue cnGet(const QString& name);
  Q_INVOKABLE QJSValue cnCall(const QString& method, const QJSValue& args);
  Q_INVOKABLE QJSValue errorGet(int index, const QString& name);
  Q_INVOKABLE void print(const QJSValue& parts);

 private:
  struct Held {
    std::shared_ptr<data::Recordset> rs;
    data::CursorTypeEnum cursorType = data::adOpenForwardOnly;
    data::LockTypeEnum lockType = data::adLockReadOnly;
    std::string source;
  };
  Held& Recordset(int id);
  data::Connection& Connection();  // opened at the first use
  const std::shared_ptr<data::Connection>& SharedConnection();
  int Keep(std::shared_ptr<data::Recordset> rs);
  data::Field FieldOf(int id, const QJSValue& key);
  QJSValue Get(Held& held, const QString& name);
  void Set(Held& held, const QString& name, const QJSValue& value);
  QJSValue Call(Held& held, const QString& method, const QJSValue& args);
  void Open(Held& held, const QJSValue& args);
  // Runs a call; a failure of the model becomes the script's error.
  QJSValue Guarded(const std::function<QJSValue()>& call);
  void ThrowModelError(long number, const QString& description);

  QJSEngine& engine_;
  ConnectionOpener openConnection_;
  QJSValue makeError_;
  std::function<void(const QString&)> printer_;
  std::shared_ptr<data::Connection> connection_;
  bool closedByScript_ = false;  // cn.Close(): cn stays closed until cn.Open()
  std::map<int, Held> recordsets_;
  int nextId_ = 1;
  int current_ = 0;
};

}  // namespace console
