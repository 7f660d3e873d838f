#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/engine/postgres/PostgresWait.h"

namespace data::engine::postgres {

// The hosts a connection goes to, with the address of each name looked up
// already: libpq looks names up itself without any limit, so a name that a
// slow or missing name server never answers would hold the window for as
// long as the system's resolver likes. Passed after the address, as libpq's
// own lists: `hosts` and `addresses` hold as many entries each (an address
// left empty where the host needs no look-up), `ports` is empty or as long.
struct HostsToTry {
  std::string hosts, addresses, ports;
};

// The names that `dataSource` (or PGHOST) gives looked up within the connect
// limit, with the window painting and "Prekini" heard; nothing when it
// names none (a socket folder, an address already, or hostaddr given).
// Throws a Failure of the connection when no name could be looked up, or
// when the limit passed or the person stopped it.
std::optional<HostsToTry> LookUpHosts(const std::string& dataSource, const WaitTarget& target);

// How a name becomes its addresses (numeric, in the resolver's order); empty,
// with the reason in `why`, when it has none. The system's resolver unless a
// test puts another in place (null puts the system's back).
using NameResolver = std::vector<std::string> (*)(const std::string& name, std::string* why);
void SetNameResolver(NameResolver resolver);

}  // namespace data::engine::postgres
