#pragma once

#include <memory>
#include <string>

#include "data/connection/Connection.h"
#include "data/recordset/Recordset.h"

namespace data {

// Connection.Execute: a query's rows come back in a forward-only, read-only
// recordset on the connection; any other command runs at once and gives a
// closed recordset, with the rows it changed in `recordsAffected`.
std::shared_ptr<Recordset> Execute(const std::shared_ptr<Connection>& connection, const std::string& commandText,
                                   long* recordsAffected = nullptr);

}  // namespace data
