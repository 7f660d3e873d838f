#pragma once

#include <QString>
#include <QStringList>

namespace console {

// The script that shapes the bridge's calls as the model's objects:
// `Recordset`, the connection `cn`, `Fields(...)`, `Errors(...)`, the
// constants, print(...). Evaluated once per engine, it is a function taking
// the bridge, the constants and the global object, and returns the maker of
// the model's errors.
QString ModelPrelude();

// The members of the model's objects, for completion after a dot.
QStringList ModelMemberNames();
// The global names the prelude defines besides the constants.
QStringList ModelGlobalNames();

}  // namespace console
