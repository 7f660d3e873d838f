#pragma once

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <ctime>
#include <vector>

namespace testsupport {

// A network link of the test's own between the program and a server: it
// listens on 127.0.0.1 and passes every connection on to the server's Unix
// socket, and can delay, freeze or cut the links as a bad network would, now
// or right after the program sent a chosen text (for example COMMIT). A
// frozen link keeps its connections open and passes nothing either way, as a
// proxy or middlebox that keeps acknowledging does.
class LinkProxy {
 public:
  // CutBefore drops the text that triggers it, so the server never gets it.
  enum class Fault { None, Freeze, Cut, CutBefore };

  explicit LinkProxy(std::filesystem::path serverSocket);
  ~LinkProxy();
  LinkProxy(const LinkProxy&) = delete;
  LinkProxy& operator=(const LinkProxy&) = delete;

  int Port() const noexcept { return port_; }

  // Each way of every link waits this long before passing data on (half the
  // round trip added).
  void Delay(std::chrono::microseconds oneWay);
  // Now, on every link open and every link opened from now on.
  void Freeze();
  void Cut();
  // Right after the program's side sent `text` on a link and it was passed
  // on to the server: that link alone; later links pass.
  // `meanwhile` runs once the text reached the server, before the fault
  // strikes: another program's work between the two.
  void AfterSent(const std::string& text, Fault fault, std::function<void()> meanwhile = {});
  // Whether a fault armed with AfterSent has struck.
  bool Struck() const noexcept { return struck_; }
  // Passes data again, and lets new links through (cut ones stay cut).
  void Heal();
  // The times the program's side sent something after the server had last
  // answered, on every link: the round trips a program waited for (a
  // pipeline sent whole counts once). Counted from 0 again by ResetTurns.
  std::size_t Turns() const noexcept { return turns_; }
  void ResetTurns() noexcept { turns_ = 0; }

 private:
  struct Chunk {
    std::chrono::steady_clock::time_point due;
    std::string bytes;
  };
  struct Way {
    int from = -1, to = -1;
    std::vector<Chunk> queue;
    std::string tail;  // the last bytes seen, for a text split between reads
  };
  struct Link {
    Way up, down;  // program to server, server to program
    bool cut = false;
    bool frozen = false;  // this link alone
    bool answered = true;  // the server's side sent last
  };
  void Run();
  void Accept();
  void Pump(Link& link, Way& way, bool fromProgram, short ready);
  void Flush(Way& way);
  void CutLink(Link& link);
  timespec Sleep() const;

  std::filesystem::path server_;
  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};
  std::mutex mutex_;
  std::list<Link> links_;  // a link stays where it is while others come
  std::chrono::microseconds delay_{0};
  Fault now_ = Fault::None;
  std::string trigger_;
  Fault triggerFault_ = Fault::None;
  std::function<void()> meanwhile_;
  std::atomic<bool> struck_{false};
  std::atomic<std::size_t> turns_{0};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace testsupport
