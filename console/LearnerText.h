#pragma once

#include <QJSValue>
#include <QString>

namespace console {

// A script's value as the learner would write it: text in double quotes
// with \" and \\ escaped, null as Null, true and false, numbers as the
// language writes them, a date as #1990-05-17# (#1990-05-17 10:30:00# with a
// time of day), the model's objects by kind ([Recordset], [Field "Ime"]),
// arrays and plain objects by their members.
QString LearnerText(const QJSValue& value);

// An error as the console shows it: the standard box's two lines for an
// error of the model, else the language's own message.
QString ErrorText(const QJSValue& error);

}  // namespace console
