/*
 * Carries field values between the database layer and the script engine, one function for each
 * direction. Null and Empty stay apart as null and undefined, while a script's numbers, which have
 * one type, are sorted into Integer or Double by their value.
 */
#include "console/ScriptValues.h"

#include <QDateTime>
#include <QJSEngine>
#include <cmath>

#include "data/errors/RuntimeError.h"

namespace console {

QJSValue ToScript(QJSEngine& engine, const data::Value& value) {
  using Kind = data::Value::Kind;
  switch (value.kind()) {
    case Kind::Empty: return QJSValue(QJSValue::UndefinedValue);
    case Kind::Null: return QJSValue(QJSValue::NullValue);
    case Kind::Integer: return QJSValue(static_cast<double>(value.AsInteger()));
    case Kind::Double: return QJSValue(value.AsDouble());
    case Kind::Boolean: return QJSValue(value.AsBoolean());
    case Kind::Text: return QJSValue(QString::fromStdString(value.AsText()));
    case Kind::DateTime: {
      const data::DateTime& d = value.AsDate();
      return engine.toScriptValue(QDateTime(QDate(d.year, d.month, d.day), QTime(d.hour, d.minute, d.second)));
    }
  }
  return QJSValue(QJSValue::UndefinedValue);
}

data::Value FromScript(const QJSValue& value) {
  if (value.isNull()) return data::Value::Null();
  if (value.isUndefined()) return data::Value();
  if (value.isBool()) return data::Value::Boolean(value.toBool());
  if (value.isNumber()) {
    const double d = value.toNumber();
    constexpr double kExactIntegers = 9007199254740992.0;  // 2^53
    // Both 3 and 3.0 become Integer 3, and 2.5 stays Double. Infinity and NaN fail isfinite;
    // beyond 2^53 not every whole number has a double of its own, so those stay Double too.
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) <= kExactIntegers)
      return data::Value::Integer(static_cast<std::int64_t>(d));
    return data::Value::Double(d);
  }
  if (value.isString()) return data::Value::Text(value.toString().toStdString());
  if (value.isDate()) {
    // Read in local time to match ToScript, which builds its QDateTime from local parts; fractions
    // of a second are dropped.
    const QDateTime t = value.toDateTime().toLocalTime();
    return data::Value::Date({t.date().year(), t.date().month(), t.date().day(), t.time().hour(), t.time().minute(),
                              t.time().second()});
  }
  throw data::RuntimeError(data::ErrorNumber::TypeMismatch,
                           "Type mismatch: a field takes text, a number, true or false, a Date or null, not " +
                               value.toString().toStdString() + ".");
}

}  // namespace console
