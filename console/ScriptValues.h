#pragma once

#include <QJSValue>

#include "data/values/Value.h"

class QJSEngine;

namespace console {

// A field's value as the script sees it: text a string, numbers a number,
// Null null, Empty undefined, a date a Date of local time.
QJSValue ToScript(QJSEngine& engine, const data::Value& value);
// And back; a value of no field's kind is error 13.
data::Value FromScript(const QJSValue& value);

}  // namespace console
