/*
 * Looks up the host names of a connection string before libpq sees them, so that the wait can be
 * limited and given up. LookUpHosts picks out the names that need it, has a detached thread
 * resolve them, and waits in short slices through WaitWhileConnecting. The thread and the waiter
 * share one LookUps, owned by both, so either may finish first. The answers are then spread into
 * host, address and port lists whose entries match by position.
 */
#include "data/engine/postgres/HostLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>

#include "data/engine/postgres/PostgresFailure.h"

namespace data::engine::postgres {

namespace {

std::vector<std::string> SystemResolver(const std::string& name, std::string* why) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;  // as libpq asks
  // One socket type, as otherwise the resolver may list each address once per type.
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int rc = getaddrinfo(name.c_str(), nullptr, &hints, &found); rc != 0) {
    *why = gai_strerror(rc);
    return {};
  }
  std::vector<std::string> addresses;
  for (const addrinfo* a = found; a; a = a->ai_next) {
    char text[NI_MAXHOST];
    // An address that cannot be written as a number is passed over; only when none is left does
    // the name count as having no address.
    if (getnameinfo(a->ai_addr, a->ai_addrlen, text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) continue;
    if (std::find(addresses.begin(), addresses.end(), text) == addresses.end()) addresses.emplace_back(text);
  }
  freeaddrinfo(found);
  if (addresses.empty()) *why = "it has no address";
  return addresses;
}

std::atomic<NameResolver> resolver{nullptr};

// Empty entries are kept, since hosts and ports are matched by position: "a,,b" gives three parts,
// and an empty list gives one empty part.
std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (std::size_t comma; (comma = list.find(',', from)) != std::string::npos; from = comma + 1)
    parts.push_back(list.substr(from, comma - from));
  parts.push_back(list.substr(from));
  return parts;
}

std::string Joined(const std::vector<std::string>& parts) {
  std::string list;
  for (std::size_t i = 0; i < parts.size(); ++i) list += (i ? "," : "") + parts[i];
  return list;
}

// Numeric IPv4 and IPv6 addresses need no look-up either; the buffer is large enough for both
// kinds.
bool NeedsLookUp(const std::string& host) {
  if (host.empty() || host.front() == '/' || host.front() == '@') return false;  // a socket
  unsigned char ignored[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), ignored) != 1 && inet_pton(AF_INET6, host.c_str(), ignored) != 1;
}

// What the address says of its hosts, ports and host addresses.
struct Named {
  std::string host, port, hostaddr;
};

std::optional<Named> NamedIn(const std::string& dataSource) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(dataSource.c_str(), &error);
  if (!options) {
    PQfreemem(error);
    return std::nullopt;  // libpq says why, in its own words, when it connects
  }
  Named named;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val) continue;
    const std::string key = o->keyword;
    if (key == "host") named.host = o->val;
    else if (key == "port") named.port = o->val;
    else if (key == "hostaddr") named.hostaddr = o->val;
  }
  PQconninfoFree(options);
  // PQconninfoParse reports only what the string itself holds, so the environment is consulted
  // here for what it leaves out.
  if (named.host.empty())
    if (const char* env = std::getenv("PGHOST")) named.host = env;
  if (named.port.empty())
    if (const char* env = std::getenv("PGPORT")) named.port = env;
  if (named.hostaddr.empty())
    if (const char* env = std::getenv("PGHOSTADDR")) named.hostaddr = env;
  return named;
}

// The look-ups, on a thread of their own, which a connection given up
// leaves behind: it ends when the resolver answers, and frees this then.
struct LookUps {
  // Guards the fields below until `finished` is set; the thread writes nothing after that, so the
  // waiter may then read the results without the lock.
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  std::vector<std::vector<std::string>> addresses;
  std::vector<std::string> why;
};

// The thread gets copies of the names and of the resolver, and a share of the result, so nothing
// it uses belongs to the caller's stack. Names are resolved one after another, and the results
// appear together at the end.
std::shared_ptr<LookUps> StartLookUps(const std::vector<std::string>& names) {
  auto lookUps = std::make_shared<LookUps>();
  const NameResolver resolve = resolver.load() ? resolver.load() : SystemResolver;
  std::thread([lookUps, names, resolve] {
    // Collected outside the lock, so that a slow resolver does not block the waiter, which needs
    // the mutex for each slice.
    std::vector<std::vector<std::string>> addresses;
    std::vector<std::string> why(names.size());
    for (std::size_t i = 0; i < names.size(); ++i) addresses.push_back(resolve(names[i], &why[i]));
    std::lock_guard lock(lookUps->mutex);
    lookUps->addresses = std::move(addresses);
    lookUps->why = std::move(why);
    lookUps->finished = true;
    lookUps->done.notify_all();
  }).detach();
  return lookUps;
}

// `why` continues the sentence after the server's name and brings no full stop of its own.
[[noreturn]] void Refuse(const WaitTarget& target, const std::string& why) {
  throw ConnectionFailure(ErrorKind::CannotOpen, "Connecting to the database server at " + target.server + " " + why + ".",
                          target.source, "08001");
}

}  // namespace

void SetNameResolver(NameResolver r) { resolver = r; }

std::optional<HostsToTry> LookUpHosts(const std::string& dataSource, const WaitTarget& target) {
  const std::optional<Named> named = NamedIn(dataSource);
  if (!named || !named->hostaddr.empty() || named->host.empty()) return std::nullopt;
  const std::vector<std::string> hosts = Split(named->host);
  std::vector<std::string> names;
  for (const std::string& h : hosts)
    if (NeedsLookUp(h)) names.push_back(h);
  if (names.empty()) return std::nullopt;
  std::vector<std::string> ports = named->port.empty() ? std::vector<std::string>{} : Split(named->port);
  // A single port serves every host; several must pair off with the hosts one to one.
  if (ports.size() > 1 && ports.size() != hosts.size()) return std::nullopt;  // libpq refuses it in its words

  const std::shared_ptr<LookUps> lookUps = StartLookUps(names);
  const std::optional<std::string> givenUp = WaitWhileConnecting([&](std::chrono::milliseconds slice) {
    std::unique_lock lock(lookUps->mutex);
    // Testing `finished` covers both an answer that came before the wait began and a wake-up
    // without one.
    return lookUps->done.wait_for(lock, slice, [&] { return lookUps->finished; });
  });
  if (givenUp) Refuse(target, *givenUp + " (looking up the address of \"" + names.front() + "\")");

  // Each name stands once for each of its addresses, which libpq then tries in turn, as it would have.
  HostsToTry tried;
  std::vector<std::string> outHosts, outAddresses, outPorts;
  std::string firstWhy;
  // `h` counts all hosts and `n` only those looked up: for "a,/run,b" the answers for b are at n =
  // 1. NeedsLookUp must therefore decide here just as it did when `names` was filled.
  for (std::size_t h = 0, n = 0; h < hosts.size(); ++h) {
    const std::string port = ports.size() > 1 ? ports[h] : std::string();
    if (!NeedsLookUp(hosts[h])) {
      outHosts.push_back(hosts[h]), outAddresses.emplace_back(), outPorts.push_back(port);
      continue;
    }
    const std::vector<std::string>& found = lookUps->addresses[n];
    if (found.empty() && firstWhy.empty()) firstWhy = "\"" + hosts[h] + "\": " + lookUps->why[n];
    // The port is repeated with its host: for hosts a,b with ports 1,2 and two addresses for a,
    // the lists become a,a,b and 1,1,2.
    for (const std::string& a : found) outHosts.push_back(hosts[h]), outAddresses.push_back(a), outPorts.push_back(port);
    ++n;
  }
  // A name without addresses is dropped as long as another host remains; the connection is refused
  // only when nothing is left to try.
  if (outHosts.empty()) Refuse(target, "failed: no address was found for " + firstWhy);
  tried.hosts = Joined(outHosts);
  tried.addresses = Joined(outAddresses);
  if (ports.size() > 1) tried.ports = Joined(outPorts);
  return tried;
}

}  // namespace data::engine::postgres
