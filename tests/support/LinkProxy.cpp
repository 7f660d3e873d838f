/*
 * One thread runs a poll loop that accepts TCP connections, pairs each with a new connection to
 * the server's Unix socket, and moves bytes through one queue per direction. Pump reads a chunk
 * and queues it with its due time, and Flush sends what has come due. The test's threads change
 * the delay and the faults under mutex_, which the loop lets go of while it sleeps; a byte in the
 * wake pipe ends that sleep early.
 */
#include "tests/support/LinkProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

int ConnectTo(const std::filesystem::path& socketPath) {
  const int s = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  if (s < 0 || connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (s >= 0) close(s);
    return -1;
  }
  return s;
}

void WriteAll(int socket, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a closed peer into
    // an error, where SIGPIPE would end the test process.
    const ssize_t n = send(socket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

LinkProxy::LinkProxy(std::filesystem::path serverSocket) : server_(std::move(serverSocket)) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // The port is left at 0, so the system picks a free one and getsockname tells which.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      pipe(wake_) != 0)
    throw std::runtime_error("the test's proxy cannot listen on 127.0.0.1");
  port_ = ntohs(address.sin_port);
  // Started last, because the loop uses the listener and the wake pipe at once.
  thread_ = std::thread([this] { Run(); });
}

LinkProxy::~LinkProxy() {
  // Set before the byte is written, so that the woken loop finds it.
  stopping_ = true;
  (void)!write(wake_[1], "x", 1);
  thread_.join();
  for (Link& link : links_) CutLink(link);
  close(listener_);
  close(wake_[0]);
  close(wake_[1]);
}

void LinkProxy::Delay(std::chrono::microseconds oneWay) {
  std::lock_guard lock(mutex_);
  delay_ = oneWay;
}

void LinkProxy::Freeze() {
  std::lock_guard lock(mutex_);
  // No wake is needed: the loop looks at now_ again after its sleep, so bytes that arrive
  // meanwhile stay unread.
  now_ = Fault::Freeze;
}

void LinkProxy::Cut() {
  std::lock_guard lock(mutex_);
  now_ = Fault::Cut;
  (void)!write(wake_[1], "x", 1);
}

void LinkProxy::AfterSent(const std::string& text, Fault fault, std::function<void()> meanwhile) {
  std::lock_guard lock(mutex_);
  trigger_ = text;
  triggerFault_ = fault;
  meanwhile_ = std::move(meanwhile);
  struck_ = false;
}

void LinkProxy::Heal() {
  std::lock_guard lock(mutex_);
  now_ = Fault::None;
  for (Link& link : links_) link.frozen = false;
  // Also disarms an AfterSent that has not struck yet.
  trigger_.clear();
  (void)!write(wake_[1], "x", 1);
}

void LinkProxy::CutLink(Link& link) {
  // Both ways share the same two sockets, so closing those of `up` closes the link, and those of
  // `down` are only forgotten. The link stays in the list, and cutting it again does nothing.
  for (int* s : {&link.up.from, &link.up.to}) {
    if (*s >= 0) close(*s);
    *s = -1;
  }
  link.down.from = link.down.to = -1;
  link.cut = true;
}

void LinkProxy::Accept() {
  const int program = accept(listener_, nullptr, nullptr);
  if (program < 0) return;
  const int server = ConnectTo(server_);
  if (server < 0) {
    close(program);
    return;
  }
  Link link;
  link.up.from = program, link.up.to = server;
  link.down.from = server, link.down.to = program;
  links_.push_back(std::move(link));
}

void LinkProxy::Flush(Way& way) {
  const auto now = Clock::now();
  // Stops at the first chunk not yet due, which keeps the order when the delay is lowered: after a
  // change from 100 ms to 0, a new chunk still waits behind an older one.
  auto due = std::find_if(way.queue.begin(), way.queue.end(), [&](const Chunk& c) { return c.due > now; });
  for (auto it = way.queue.begin(); it != due; ++it) WriteAll(way.to, it->bytes);
  way.queue.erase(way.queue.begin(), due);
}

void LinkProxy::Pump(Link& link, Way& way, bool fromProgram, short ready) {
  if (!(ready & (POLLIN | POLLHUP | POLLERR))) return;
  char buffer[65536];
  const ssize_t n = recv(way.from, buffer, sizeof buffer, 0);
  if (n <= 0) {
    CutLink(link);
    return;
  }
  std::string bytes(buffer, static_cast<std::size_t>(n));
  // A request read in three pieces before any answer counts as one turn, since the first piece
  // clears `answered`. A link starts as answered, so its first bytes count too.
  if (fromProgram && link.answered) ++turns_;
  link.answered = !fromProgram;
  bool strikes = false;
  if (fromProgram && !trigger_.empty()) {
    const std::string seen = way.tail + bytes;
    strikes = seen.find(trigger_) != std::string::npos;
    // Keeps as many bytes as the text is long, so COMMIT read as "COM" and then "MIT" is still
    // found.
    way.tail = seen.substr(seen.size() > trigger_.size() ? seen.size() - trigger_.size() : 0);
  }
  way.queue.push_back(Chunk{Clock::now() + delay_, std::move(bytes)});
  if (!strikes) return;
  // The text reaches the server first, whatever the delay, unless it is the one dropped.
  if (triggerFault_ == Fault::CutBefore) way.queue.pop_back();
  for (Chunk& c : way.queue) WriteAll(way.to, c.bytes);
  way.queue.clear();
  // Runs on the proxy's thread with mutex_ held, so it must not call Delay, Freeze, Cut, AfterSent
  // or Heal, which take the same lock.
  if (meanwhile_) meanwhile_();
  meanwhile_ = nullptr;
  if (triggerFault_ == Fault::Cut || triggerFault_ == Fault::CutBefore) CutLink(link);
  else link.frozen = true;
  trigger_.clear();
  // Set last, so a test that sees it knows the fault is in force.
  struck_ = true;
}

// How long the loop may sleep: until the next delayed chunk is due, else a while.
timespec LinkProxy::Sleep() const {
  // The longest sleep; a chunk already overdue brings it down to 0, never below, since ppoll
  // rejects a negative time.
  auto wait = std::chrono::nanoseconds(std::chrono::milliseconds(50));
  const auto now = Clock::now();
  for (const Link& link : links_)
    for (const Way* way : {&link.up, &link.down})
      if (!link.cut && !link.frozen && !way->queue.empty()) wait = std::min(wait, std::max(std::chrono::nanoseconds(0), way->queue.front().due - now));
  return timespec{static_cast<time_t>(wait.count() / 1000000000), static_cast<long>(wait.count() % 1000000000)};
}

void LinkProxy::Run() {
  while (!stopping_) {
    // The first two places are fixed, so polled link i has its program's side at 2 + 2i and its
    // server's side at 3 + 2i: link 1 is at 4 and 5.
    std::vector<pollfd> polled{{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}};
    std::vector<Link*> polledLinks;
    timespec sleep{};
    {
      std::lock_guard lock(mutex_);
      if (now_ == Fault::Cut)
        for (Link& link : links_) CutLink(link);
      if (now_ == Fault::None)
        for (Link& link : links_)
          if (!link.cut && !link.frozen) {
            polled.push_back({link.up.from, POLLIN, 0});
            polled.push_back({link.down.from, POLLIN, 0});
            polledLinks.push_back(&link);
          }
      sleep = now_ == Fault::None ? Sleep() : timespec{0, 50000000};
    }
    if (ppoll(polled.data(), polled.size(), &sleep, nullptr) < 0) continue;
    if (polled[0].revents) {
      char drain[64];
      (void)!read(wake_[0], drain, sizeof drain);
    }
    std::lock_guard lock(mutex_);
    if (polled[1].revents & POLLIN) {
      // During a cut a new connection is accepted and closed at once. During a freeze it becomes a
      // link that passes nothing until Heal.
      if (now_ == Fault::Cut) close(accept(listener_, nullptr, nullptr));
      else Accept();
    }
    for (std::size_t i = 0; i < polledLinks.size() && now_ == Fault::None; ++i) {
      Link& link = *polledLinks[i];
      Pump(link, link.up, true, polled[2 + 2 * i].revents);
      // The first Pump may have cut or frozen the link.
      if (!link.cut && !link.frozen) Pump(link, link.down, false, polled[3 + 2 * i].revents);
    }
    if (now_ != Fault::None) continue;
    for (Link& link : links_)
      if (!link.cut && !link.frozen) Flush(link.up), Flush(link.down);
  }
}

}  // namespace testsupport
