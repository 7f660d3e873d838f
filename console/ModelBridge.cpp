/*
 * Carries the script's calls to the recordsets and the connection held here, and brings values and
 * failures back. A call on a recordset comes in with its number and a member's name; Recordset
 * finds the entry and makes it current, and Get, Set or Call picks the branch by name. Guarded
 * wraps this work, so that a C++ exception ends as a script error. The connection is opened at
 * first need through the opener given to the constructor. The names compared here must match those
 * the prelude sends.
 */
#include "console/ModelBridge.h"

#include <QJSEngine>
#include <optional>

#include "console/ExecuteGuard.h"
#include "console/LearnerText.h"
#include "console/ScriptValues.h"
#include "data/recordset/ConnectionExecute.h"
#include "data/errors/RuntimeError.h"

namespace console {

namespace {

using data::RuntimeError;
namespace ErrorNumber = data::ErrorNumber;

[[noreturn]] void WrongArgument(const std::string& what) { throw RuntimeError(ErrorNumber::WrongArguments, what); }

// An argument left out and one passed as undefined look the same here: an index past the end of
// the array reads as undefined. Null counts as given.
bool Given(const QJSValue& args, int index) {
  const QJSValue v = args.property(static_cast<quint32>(index));
  return !v.isUndefined();
}

// Takes the default for undefined alone; null or text is an error, even text such as "2". A
// fraction is cut toward zero, so 2.7 becomes 2.
long LongArgument(const QJSValue& args, int index, long otherwise, const char* name) {
  const QJSValue v = args.property(static_cast<quint32>(index));
  if (v.isUndefined()) return otherwise;
  if (!v.isNumber()) WrongArgument(std::string(name) + " must be a number or one of the model's constants.");
  return static_cast<long>(v.toNumber());
}

long LongValue(const QJSValue& v, const char* name) {
  if (!v.isNumber()) WrongArgument(std::string(name) + " must be a number or one of the model's constants.");
  return static_cast<long>(v.toNumber());
}

QString Described(const std::string& text) { return QString::fromStdString(text); }

// A bookmark the prelude passed as its parts; nullopt for anything else.
std::optional<data::Bookmark> BookmarkArgument(const QJSValue& args, int index) {
  const QJSValue v = args.property(static_cast<quint32>(index));
  if (!v.isObject() || !v.property("row").isNumber()) return std::nullopt;
  return data::Bookmark{static_cast<std::uint64_t>(v.property("owner").toNumber()),
                        static_cast<std::int64_t>(v.property("row").toNumber())};
}

}  // namespace

ModelBridge::ModelBridge(QJSEngine& engine, ConnectionOpener openConnection)
    : engine_(engine), openConnection_(std::move(openConnection)) {}

ModelBridge::~ModelBridge() { CloseAll(); }

// Leaves the bridge ready for use again: the next call that needs the connection opens it anew,
// even after cn.Close(). nextId_ is not set back, so a script object left from before finds no
// entry under its old number, instead of reaching a newer recordset.
void ModelBridge::CloseAll() noexcept {
  // Recordsets first, so that none sends anything as its connection goes.
  for (auto& [id, held] : recordsets_) {
    // A try for each recordset, so that one that fails to close does not keep the others open.
    try {
      if (held.rs->State() == data::adStateOpen) held.rs->Close();  // drops what waits, sends nothing
    } catch (...) {
    }
  }
  recordsets_.clear();
  current_ = 0;
  try {
    if (connection_ && connection_->State() == data::adStateOpen) connection_->Close();
  } catch (...) {
  }
  connection_.reset();
  closedByScript_ = false;
}

// Ids start at 1, so a current_ of 0 finds nothing and gives null. The pointer owns nothing; do
// not keep it past CloseAll.
data::Recordset* ModelBridge::CurrentRecordset() const {
  const auto it = recordsets_.find(current_);
  return it == recordsets_.end() ? nullptr : it->second.rs.get();
}

// Even reading a property makes a recordset the current one, since reads come through here too. An
// unknown number raises ObjectNotSet and leaves current_ as it was.
ModelBridge::Held& ModelBridge::Recordset(int id) {
  const auto it = recordsets_.find(id);
  if (it == recordsets_.end())
    throw RuntimeError(ErrorNumber::ObjectNotSet, "Object variable or With block variable not set");
  current_ = id;
  return it->second;
}

// After cn.Close() the closed connection is handed out as it is, so that an ordinary call does not
// quietly open it again. While closedByScript_ is false, a missing or closed connection goes to
// the opener, which fills connection_ through the reference.
const std::shared_ptr<data::Connection>& ModelBridge::SharedConnection() {
  // Opened at the first use, and again at the next use after an open that failed.
  if (!closedByScript_ && (!connection_ || connection_->State() != data::adStateOpen)) openConnection_(connection_);
  if (!connection_) throw RuntimeError(ErrorNumber::ObjectNotSet, "Object variable or With block variable not set");
  return connection_;
}

data::Connection& ModelBridge::Connection() { return *SharedConnection(); }

int ModelBridge::Keep(std::shared_ptr<data::Recordset> rs) {
  const int id = nextId_++;
  recordsets_[id].rs = std::move(rs);
  current_ = id;
  return id;
}

// throwError only notes the error in the engine and returns; the script sees it raised once the
// bridge call has returned. Until SetErrorMaker has given a function, the error is a plain one
// with the two lines as its message and no number property.
void ModelBridge::ThrowModelError(long number, const QString& description) {
  if (makeError_.isCallable()) {
    engine_.throwError(makeError_.call({QJSValue(static_cast<double>(number)), QJSValue(description)}));
    return;
  }
  engine_.throwError(QJSValue::GenericError, "BROJ: " + QString::number(number) + "\nOPIS: " + description);
}

// RuntimeError is caught before std::exception so that it keeps its own number; other standard
// exceptions are reported as ProviderFailure. The undefined returned after a failure is not seen
// by the script, which gets the error instead.
QJSValue ModelBridge::Guarded(const std::function<QJSValue()>& call) {
  try {
    return call();
  } catch (const RuntimeError& error) {
    ThrowModelError(error.Number(), Described(error.Description()));
  } catch (const std::exception& error) {
    ThrowModelError(ErrorNumber::ProviderFailure, Described(error.what()));
  }
  return QJSValue(QJSValue::UndefinedValue);
}

int ModelBridge::newRecordset() { return Keep(std::make_shared<data::Recordset>()); }

QJSValue ModelBridge::rsGet(int id, const QString& name) {
  return Guarded([&] { return Get(Recordset(id), name); });
}

void ModelBridge::rsSet(int id, const QString& name, const QJSValue& value) {
  Guarded([&] {
    Set(Recordset(id), name, value);
    return QJSValue();
  });
}

QJSValue ModelBridge::rsCall(int id, const QString& method, const QJSValue& args) {
  return Guarded([&] { return Call(Recordset(id), method, args); });
}

QJSValue ModelBridge::Get(Held& held, const QString& name) {
  data::Recordset& rs = *held.rs;
  const bool open = rs.State() == data::adStateOpen;
  if (name == "CursorLocation") return QJSValue(rs.CursorLocation());
  // While open, the cursor and lock types are those the recordset reports; while closed, they are
  // the ones noted for the next Open.
  if (name == "CursorType") return QJSValue(open ? rs.CursorType() : held.cursorType);
  if (name == "LockType") return QJSValue(open ? rs.LockType() : held.lockType);
  if (name == "State") return QJSValue(rs.State());
  if (name == "Source") return QJSValue(QString::fromStdString(held.source));
  // Just whether there is a connection; the prelude turns true into cn and false into null.
  if (name == "ActiveConnection") return QJSValue(rs.ActiveConnection() != nullptr);
  if (name == "RecordCount") return QJSValue(static_cast<double>(rs.RecordCount()));
  if (name == "EOF") return QJSValue(rs.Eof());
  if (name == "BOF") return QJSValue(rs.Bof());
  if (name == "AbsolutePosition") return QJSValue(static_cast<double>(rs.AbsolutePosition()));
  if (name == "Filter") return QJSValue(rs.Filter());
  if (name == "Sort") return QJSValue(QString::fromStdString(rs.Sort()));
  if (name == "Status") return QJSValue(static_cast<double>(rs.Status()));
  if (name == "EditMode") return QJSValue(static_cast<double>(rs.EditMode()));
  if (name == "Bookmark") {
    // A bookmark crosses as two numbers, owner and row. The prelude wraps them in a frozen
    // Bookmark and sends the same two back to Set, Move and Find.
    const data::Bookmark b = rs.GetBookmark();
    QJSValue mark = engine_.newObject();
    mark.setProperty("owner", static_cast<double>(b.owner));
    mark.setProperty("row", static_cast<double>(b.row));
    return mark;
  }
  WrongArgument("The recordset has no property " + name.toStdString() + ".");
}

void ModelBridge::Set(Held& held, const QString& name, const QJSValue& value) {
  data::Recordset& rs = *held.rs;
  const bool open = rs.State() == data::adStateOpen;
  // CursorType, LockType and Source are noted in Held and handed over at Open; a change while open
  // would make Held disagree with the recordset.
  const auto requireClosed = [&] {
    if (open)
      throw RuntimeError(ErrorNumber::ObjectOpen,
                         name.toStdString() + " cannot be changed while the recordset is open.");
  };
  if (name == "CursorLocation") {
    rs.SetCursorLocation(static_cast<data::CursorLocationEnum>(LongValue(value, "CursorLocation")));
  } else if (name == "CursorType") {
    requireClosed();
    const long type = LongValue(value, "CursorType");
    if (type < data::adOpenUnspecified || type > data::adOpenStatic)
      WrongArgument("The cursor type " + std::to_string(type) + " is not known.");
    held.cursorType = static_cast<data::CursorTypeEnum>(type);
  } else if (name == "LockType") {
    requireClosed();
    const long lock = LongValue(value, "LockType");
    // Zero falls inside the range, between adLockUnspecified and adLockReadOnly, but names no lock
    // type, so it is refused separately.
    if (lock < data::adLockUnspecified || lock == 0 || lock > data::adLockBatchOptimistic)
      WrongArgument("The lock type " + std::to_string(lock) + " is not known.");
    held.lockType = static_cast<data::LockTypeEnum>(lock);
  } else if (name == "Source") {
    requireClosed();
    held.source = value.toString().toStdString();
  } else if (name == "ActiveConnection") {
    // True from the prelude stands for cn and may open the connection; false detaches the
    // recordset, as rs.ActiveConnection = null does in a script.
    rs.SetActiveConnection(value.toBool() ? SharedConnection() : nullptr);
  } else if (name == "AbsolutePosition") {
    rs.SetAbsolutePosition(LongValue(value, "AbsolutePosition"));
  } else if (name == "Sort") {
    rs.SetSort(value.toString().toStdString());
  } else if (name == "Filter") {
    rs.SetFilter(static_cast<data::FilterGroupEnum>(LongValue(value, "Filter")));
  } else if (name == "Bookmark") {
    if (!value.isObject() || !value.property("row").isNumber())
      WrongArgument("Bookmark takes a value read from a recordset's Bookmark.");
    rs.SetBookmark({static_cast<std::uint64_t>(value.property("owner").toNumber()),
                    static_cast<std::int64_t>(value.property("row").toNumber())});
  } else {
    WrongArgument("The recordset's " + name.toStdString() + " cannot be set.");
  }
}

// Arguments left out fall back on what was set before: source, cursor type and lock type come from
// Held. The types given here are written to Held before rs.Open and stay there even if it fails,
// while the source is stored only once it has succeeded.
void ModelBridge::Open(Held& held, const QJSValue& args) {
  data::Recordset& rs = *held.rs;
  std::string source = Given(args, 0) ? args.property(0).toString().toStdString() : held.source;
  // The connection argument has three forms. cn arrives as true; null arrives as false, counts as
  // given and leaves connection null; left out, it arrives as undefined, and the shared connection
  // is used unless the recordset has its own. So rs.Open("SELECT ...") on a new recordset works
  // without naming cn.
  std::shared_ptr<data::Connection> connection = args.property(1).toBool() ? SharedConnection() : nullptr;
  if (!connection && !rs.ActiveConnection() && !Given(args, 1)) connection = SharedConnection();
  held.cursorType = static_cast<data::CursorTypeEnum>(LongArgument(args, 2, held.cursorType, "CursorType"));
  held.lockType = static_cast<data::LockTypeEnum>(LongArgument(args, 3, held.lockType, "LockType"));
  const long options = LongArgument(args, 4, data::adCmdUnspecified, "Options");
  rs.Open(source, connection, held.cursorType, held.lockType, options);
  held.source = source;
}

// Methods with no result give undefined; Supports returns a boolean and Clone an object with the
// new recordset's number. Options left out get the defaults written in each branch, such as
// adAffectCurrent for Delete but adAffectAll for UpdateBatch.
QJSValue ModelBridge::Call(Held& held, const QString& method, const QJSValue& args) {
  data::Recordset& rs = *held.rs;
  const QJSValue nothing(QJSValue::UndefinedValue);
  if (method == "Open") {
    Open(held, args);
  } else if (method == "Close") {
    rs.Close();
  } else if (method == "MoveFirst") {
    rs.MoveFirst();
  } else if (method == "MoveNext") {
    rs.MoveNext();
  } else if (method == "MovePrevious") {
    rs.MovePrevious();
  } else if (method == "MoveLast") {
    rs.MoveLast();
  } else if (method == "Move") {
    if (!Given(args, 0)) WrongArgument("Move needs the number of records to move.");
    const long n = LongArgument(args, 0, 0, "NumRecords");
    if (const std::optional<data::Bookmark> start = BookmarkArgument(args, 1)) rs.Move(n, *start);
    else rs.Move(n, static_cast<data::BookmarkEnum>(LongArgument(args, 1, data::adBookmarkCurrent, "Start")));
  } else if (method == "Clone") {
    const long lock = LongArgument(args, 0, data::adLockUnspecified, "LockType");
    std::shared_ptr<data::Recordset> twin = rs.Clone(static_cast<data::LockTypeEnum>(lock));
    // Keep adds to the map while held still refers to another entry; std::map does not move its
    // entries on insertion, so held.source can be read afterwards.
    const int id = Keep(std::move(twin));
    recordsets_[id].source = held.source;
    QJSValue result = engine_.newObject();
    result.setProperty("recordset", id);
    return result;
  } else if (method == "Update") {
    rs.Update();
  } else if (method == "CancelBatch") {
    rs.CancelBatch(static_cast<data::AffectEnum>(LongArgument(args, 0, data::adAffectAll, "AffectRecords")));
  } else if (method == "Supports") {
    if (!Given(args, 0)) WrongArgument("Supports needs the options to ask of, such as adBookmark.");
    return QJSValue(rs.Supports(LongArgument(args, 0, 0, "CursorOptions")));
  } else if (method == "Find") {
    if (!args.property(0).isString()) WrongArgument("Find needs its criteria as text, such as \"Ime = 'Ana'\".");
    const std::optional<data::Bookmark> start = BookmarkArgument(args, 3);
    // Apart from a bookmark, only adBookmarkCurrent is taken, and it means the same as leaving the
    // start out. Text that is no number converts to NaN, which equals nothing and so is refused.
    if (!start && Given(args, 3) && args.property(3).toNumber() != static_cast<double>(data::adBookmarkCurrent))
      WrongArgument("Find starts from the current row or from a bookmark.");
    rs.Find(args.property(0).toString().toStdString(), LongArgument(args, 1, 0, "SkipRows"),
            static_cast<data::SearchDirectionEnum>(LongArgument(args, 2, data::adSearchForward, "SearchDirection")),
            start ? &*start : nullptr);
  } else if (method == "AddNew") {
    rs.AddNew();
  } else if (method == "CancelUpdate") {
    rs.CancelUpdate();
  } else if (method == "Delete") {
    rs.Delete(static_cast<data::AffectEnum>(LongArgument(args, 0, data::adAffectCurrent, "AffectRecords")));
  } else if (method == "UpdateBatch") {
    rs.UpdateBatch(static_cast<data::AffectEnum>(LongArgument(args, 0, data::adAffectAll, "AffectRecords")));
  } else if (method == "Requery") {
    rs.Requery(LongArgument(args, 0, data::adOptionUnspecified, "Options"));
  } else if (method == "Resync") {
    rs.Resync(static_cast<data::AffectEnum>(LongArgument(args, 0, data::adAffectAll, "AffectRecords")),
              static_cast<data::ResyncEnum>(LongArgument(args, 1, data::adResyncAllValues, "ResyncValues")));
  } else {
    WrongArgument("The recordset has no method " + method.toStdString() + ".");
  }
  return nothing;
}

// The type of the key decides: 1 is a position, "1" a name. The field is looked up afresh at each
// call, so the script's Field holds just the recordset's number and the key.
data::Field ModelBridge::FieldOf(int id, const QJSValue& key) {
  data::Recordset& rs = *Recordset(id).rs;
  if (key.isNumber()) return rs.Fields(static_cast<long>(key.toNumber()));
  if (key.isString()) return rs.Fields(key.toString().toStdString());
  WrongArgument("Fields takes a field's number or its name.");
}

QJSValue ModelBridge::fieldCount(int id) {
  return Guarded([&] { return QJSValue(static_cast<double>(Recordset(id).rs->Fields().Count())); });
}

QJSValue ModelBridge::fieldGet(int id, const QJSValue& key, const QString& name) {
  return Guarded([&] {
    const data::Field field = FieldOf(id, key);
    if (name == "Value") return ToScript(engine_, field.GetValue());
    if (name == "OriginalValue") return ToScript(engine_, field.OriginalValue());
    if (name == "UnderlyingValue") return ToScript(engine_, field.UnderlyingValue());
    if (name == "Name") return QJSValue(QString::fromStdString(field.Name()));
    if (name == "Type") return QJSValue(field.Type());
    if (name == "DefinedSize") return QJSValue(static_cast<double>(field.DefinedSize()));
    WrongArgument("A field has no property " + name.toStdString() + ".");
  });
}

void ModelBridge::fieldSet(int id, const QJSValue& key, const QJSValue& value) {
  Guarded([&] {
    FieldOf(id, key).SetValue(FromScript(value));
    return QJSValue();
  });
}

// Connection() runs first, so a first read of cn.State opens the connection; after cn.Close() the
// closed connection answers instead.
QJSValue ModelBridge::cnGet(const QString& name) {
  return Guarded([&] {
    data::Connection& cn = Connection();
    if (name == "State") return QJSValue(cn.State());
    if (name == "ErrorsCount") return QJSValue(static_cast<double>(cn.Errors().Count()));
    WrongArgument("The connection has no property " + name.toStdString() + ".");
  });
}

QJSValue ModelBridge::cnCall(const QString& method, const QJSValue& args) {
  return Guarded([&]() -> QJSValue {
    // Handled before Connection(), which would open the connection itself and so make this branch
    // find it already open.
    if (method == "Open") {
      if (connection_ && connection_->State() == data::adStateOpen)
        throw RuntimeError(ErrorNumber::ObjectOpen, "The connection is already open.");
      // Cleared before the opener runs, so that if the opener fails, the next use tries again.
      closedByScript_ = false;
      openConnection_(connection_);
      return QJSValue();
    }
    data::Connection& cn = Connection();
    if (method == "Close") {
      cn.Close();
      closedByScript_ = true;
      return QJSValue();
    }
    if (method == "ErrorsClear") {
      cn.Errors().Clear();
      return QJSValue();
    }
    if (method == "Execute") {
      if (!args.property(0).isString()) WrongArgument("Execute needs the command's text.");
      if (const std::optional<std::string> why = WhyExecuteRefuses(args.property(0).toString().toStdString()))
        throw RuntimeError(ErrorNumber::NotAllowedInContext, *why);
      long affected = 0;
      auto rs = data::Execute(SharedConnection(), args.property(0).toString().toStdString(), &affected);
      const int id = Keep(std::move(rs));
      recordsets_[id].source = args.property(0).toString().toStdString();
      QJSValue result = engine_.newObject();
      result.setProperty("id", id);
      result.setProperty("recordsAffected", static_cast<double>(affected));
      return result;
    }
    WrongArgument("The connection has no method " + method.toStdString() + ".");
  });
}

QJSValue ModelBridge::errorGet(int index, const QString& name) {
  return Guarded([&] {
    const data::Error& e = Connection().Errors().Item(index);
    if (name == "Number") return QJSValue(static_cast<double>(e.Number));
    if (name == "NativeError") return QJSValue(static_cast<double>(e.NativeError));
    if (name == "Description") return QJSValue(QString::fromStdString(e.Description));
    if (name == "Source") return QJSValue(QString::fromStdString(e.Source));
    if (name == "SQLState") return QJSValue(QString::fromStdString(e.SQLState));
    WrongArgument("An error has no property " + name.toStdString() + ".");
  });
}

// As a program's Print: text as it is, every other value as the learner writes it.
void ModelBridge::print(const QJSValue& parts) {
  QStringList texts;
  const int count = parts.property("length").toInt();
  for (int i = 0; i < count; ++i) {
    const QJSValue part = parts.property(static_cast<quint32>(i));
    // print(1, "a", null) writes: 1 a Null. Inside an array a text is still quoted, since
    // LearnerText writes it there.
    texts << (part.isString() ? part.toString() : LearnerText(part));
  }
  if (printer_) printer_(texts.join(' '));
}

}  // namespace console
