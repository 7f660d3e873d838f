/*
 * Supplies the script that gives the learner cn, Recordset, print and the constants, and the name
 * lists for completion. ModelPrelude fills the member lists into the script text, which evaluates
 * to a function of the bridge, the constants and the global object; calling it defines the globals
 * and returns ModelError, the maker of the model's errors. Recordset and Field objects hold a
 * hidden number and pass reads and calls to the bridge, so their values are read anew each time.
 * The hidden __describe functions give LearnerText its short forms, such as [Recordset].
 */
#include "console/ModelPrelude.h"

namespace console {

namespace {

// Each name becomes a getter and a setter that pass it to rsGet and rsSet, so it needs a branch in
// both ModelBridge::Get and ModelBridge::Set. ActiveConnection is defined by hand in the script
// because it must turn cn into true and null into false. Bookmark has its own handling there:
// reading gives a frozen object, and setting raises an error for any value that is not a Bookmark.
const char* const kRecordsetProperties[] = {"CursorLocation", "CursorType", "LockType", "Source",
                                            "Filter",         "Sort",       "Bookmark", "AbsolutePosition"};
// These get a getter and no setter, so an assignment never reaches the bridge; ModelBridge::Get
// needs a branch for each.
const char* const kRecordsetReadOnly[] = {"RecordCount", "EOF", "BOF", "Status", "State", "EditMode"};
// Each name becomes a function that hands its arguments to rsCall, so ModelBridge::Call needs a
// branch of the same name. Three of them get arguments changed on the way: Open's second becomes
// true, false or undefined, and a bookmark as Move's second or Find's fourth is sent as owner and
// row. A result with a recordset property, as from Clone, comes back as a Recordset object.
const char* const kRecordsetMethods[] = {"Open",     "Close",        "MoveFirst",   "MoveNext",    "MovePrevious",
                                         "MoveLast", "Move",         "AddNew",      "Update",      "CancelUpdate",
                                         "Delete",   "UpdateBatch",  "CancelBatch", "Requery",     "Resync",
                                         "Supports", "Find",         "Clone"};
// These serve completion alone and are not put into the script, which defines such members by
// hand; a member added there must be added here to be offered. Names such as State or Close, which
// cn also has, are already in the lists above.
const char* const kOtherMembers[] = {"Fields", "ActiveConnection", "Value", "OriginalValue", "UnderlyingValue",
                                     "Name", "Type", "DefinedSize", "Count", "Item", "Errors", "Execute",
                                     "Number", "Description", "NativeError", "SQLState", "Clear"};

// Gives the text of a JavaScript array, such as ['Open','Close']. Names are put in without
// escaping, so they must hold no quote or backslash.
QString Quoted(const char* const* names, std::size_t count) {
  QStringList list;
  for (std::size_t i = 0; i < count; ++i) list << QStringLiteral("'%1'").arg(QLatin1String(names[i]));
  return '[' + list.join(',') + ']';
}

// Takes the count from the array's type, so a list can grow without a number to keep in step.
template <std::size_t N>
QString Quoted(const char* const (&names)[N]) {
  return Quoted(names, N);
}

// The objects keep their number on the bridge in a property the learner
// does not see when listing them; every member reads through the bridge at
// the moment of the call, as the model's objects do.
const char* const kPrelude = R"JS(
(function (bridge, constants, global) {
  'use strict';
  var cn = {};
  function ModelError(number, description) {
    var e = new Error('BROJ: ' + number + '\nOPIS: ' + description);
    e.number = number;
    e.description = description;
    return e;
  }
  function hidden(object, name, value) {
    Object.defineProperty(object, name, { value: value, enumerable: false });
  }
  function Bookmark() { throw ModelError(3001, 'A bookmark comes only from a recordset\'s Bookmark.'); }
  function bookmarkOf(mark) {
    var b = Object.create(Bookmark.prototype);
    hidden(b, '__owner', mark.owner);
    hidden(b, '__row', mark.row);
    return Object.freeze(b);
  }
  hidden(Bookmark.prototype, '__describe', function () { return '[Bookmark ' + this.__row + ']'; });

  function Field(id, key) { hidden(this, '__id', id); hidden(this, '__key', key); }
  ['Value'].forEach(function (name) {
    Object.defineProperty(Field.prototype, name, {
      get: function () { return bridge.fieldGet(this.__id, this.__key, name); },
      set: function (v) { bridge.fieldSet(this.__id, this.__key, v); }
    });
  });
  ['OriginalValue', 'UnderlyingValue', 'Name', 'Type', 'DefinedSize'].forEach(function (name) {
    Object.defineProperty(Field.prototype, name, {
      get: function () { return bridge.fieldGet(this.__id, this.__key, name); }
    });
  });
  hidden(Field.prototype, '__describe', function () {
    return '[Field ' + JSON.stringify(bridge.fieldGet(this.__id, this.__key, 'Name')) + ']';
  });

  function Recordset() {
    if (!(this instanceof Recordset)) throw ModelError(3001, 'A recordset is made with new Recordset().');
    hidden(this, '__id', bridge.newRecordset());
  }
  function recordsetOf(id) {
    var rs = Object.create(Recordset.prototype);
    hidden(rs, '__id', id);
    return rs;
  }
  PROPERTIES.forEach(function (name) {
    Object.defineProperty(Recordset.prototype, name, {
      get: function () {
        var v = bridge.rsGet(this.__id, name);
        return name === 'Bookmark' && v ? bookmarkOf(v) : v;
      },
      set: function (v) {
        if (name === 'Bookmark') {
          if (!(v instanceof Bookmark)) throw ModelError(3001, 'Bookmark takes a value read from a recordset\'s Bookmark.');
          v = { owner: v.__owner, row: v.__row };
        }
        bridge.rsSet(this.__id, name, v);
      }
    });
  });
  READ_ONLY.forEach(function (name) {
    Object.defineProperty(Recordset.prototype, name, {
      get: function () { return bridge.rsGet(this.__id, name); }
    });
  });
  function connectionArgument(value, what) {
    if (value === cn) return true;
    if (value === null || value === undefined) return false;
    throw ModelError(3001, what + ' takes the connection cn, or null.');
  }
  Object.defineProperty(Recordset.prototype, 'ActiveConnection', {
    get: function () { return bridge.rsGet(this.__id, 'ActiveConnection') ? cn : null; },
    set: function (v) { bridge.rsSet(this.__id, 'ActiveConnection', connectionArgument(v, 'ActiveConnection')); }
  });
  METHODS.forEach(function (name) {
    hidden(Recordset.prototype, name, function () {
      var args = Array.prototype.slice.call(arguments);
      if (name === 'Open') {
        if (args.length > 1) args[1] = connectionArgument(args[1], 'Open');
        else args[1] = undefined;
      }
      // Move's start and Find's may be a bookmark: the bridge takes its parts.
      var at = name === 'Move' ? 1 : name === 'Find' ? 3 : -1;
      if (at >= 0 && args[at] instanceof Bookmark) args[at] = { owner: args[at].__owner, row: args[at].__row };
      var result = bridge.rsCall(this.__id, name, args);
      return result && result.recordset !== undefined ? recordsetOf(result.recordset) : result;
    });
  });
  Object.defineProperty(Recordset.prototype, 'Fields', {
    get: function () {
      var id = this.__id;
      // A field that is not there fails at once, as the model's Fields does.
      var fields = function (key) {
        bridge.fieldGet(id, key, 'Name');
        return new Field(id, key);
      };
      Object.defineProperty(fields, 'Count', { get: function () { return bridge.fieldCount(id); } });
      fields.Item = fields;
      hidden(fields, '__describe', function () { return '[Fields]'; });
      return fields;
    }
  });
  hidden(Recordset.prototype, '__describe', function () { return '[Recordset]'; });

  function errors(index) {
    if (typeof index !== 'number') throw ModelError(3001, 'Errors takes the number of an error, from 0.');
    var e = {};
    ['Number', 'Description', 'Source', 'SQLState', 'NativeError'].forEach(function (name) {
      e[name] = bridge.errorGet(index, name);
    });
    hidden(e, '__describe', function () { return '[Error ' + e.Number + ']'; });
    return Object.freeze(e);
  }
  Object.defineProperty(errors, 'Count', { get: function () { return bridge.cnGet('ErrorsCount'); } });
  errors.Item = errors;
  errors.Clear = function () { bridge.cnCall('ErrorsClear', []); };
  hidden(errors, '__describe', function () { return '[Errors]'; });

  Object.defineProperty(cn, 'State', { get: function () { return bridge.cnGet('State'); }, enumerable: true });
  Object.defineProperty(cn, 'Errors', { get: function () { return errors; }, enumerable: true });
  hidden(cn, 'Execute', function (commandText) {
    var result = bridge.cnCall('Execute', [commandText]);
    return result ? recordsetOf(result.id) : result;
  });
  hidden(cn, 'Open', function () { bridge.cnCall('Open', []); });
  hidden(cn, 'Close', function () { bridge.cnCall('Close', []); });
  hidden(cn, '__describe', function () { return '[Connection]'; });
  Object.freeze(cn);

  function print() {
    var parts = [];
    for (var i = 0; i < arguments.length; ++i) parts.push(arguments[i]);
    bridge.print(parts);
  }

  Object.keys(constants).forEach(function (name) {
    Object.defineProperty(global, name, { value: constants[name], writable: false, enumerable: false });
  });
  Object.defineProperty(global, 'cn', { value: cn, writable: false, enumerable: false });
  Object.defineProperty(global, 'Recordset', { value: Recordset, writable: false, enumerable: false });
  Object.defineProperty(global, 'print', { value: print, writable: false, enumerable: false });
  return ModelError;
})
)JS";

}  // namespace

QString ModelPrelude() {
  QString text = QString::fromUtf8(kPrelude);
  // The three capital words mark where the lists go: READ_ONLY.forEach becomes
  // ['RecordCount','EOF',...].forEach. replace changes all occurrences, so the words must not
  // appear elsewhere in the script, not even in a comment or inside a longer name.
  text.replace("PROPERTIES", Quoted(kRecordsetProperties));
  text.replace("READ_ONLY", Quoted(kRecordsetReadOnly));
  text.replace("METHODS", Quoted(kRecordsetMethods));
  return text;
}

// Mixes the members of the different objects, without saying which object has which. The result is
// sorted and a name put in two lists comes out once, so the order of the lists does not matter.
QStringList ModelMemberNames() {
  QStringList names;
  for (const char* n : kRecordsetProperties) names << n;
  for (const char* n : kRecordsetReadOnly) names << n;
  for (const char* n : kRecordsetMethods) names << n;
  for (const char* n : kOtherMembers) names << n;
  names.removeDuplicates();
  names.sort();
  return names;
}

// Must be kept the same as the globals the script defines by name; the constants are not among
// them and come from ModelConstants.
QStringList ModelGlobalNames() { return {"Recordset", "cn", "print"}; }

}  // namespace console
