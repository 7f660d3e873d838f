/*
 * Runs a piece of work without root's rights and returns its text. A process that is not root runs
 * the work directly; root forks a child that becomes "nobody", does the work and sends the text
 * back through a pipe, so the parent keeps its own rights. The child's exit status tells whether
 * the text is a result or the reason it could not switch.
 */
#include "tests/data/Unprivileged.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <exception>

namespace datatest {

namespace {

void WriteAll(int fd, const std::string& text) {
  std::size_t at = 0;
  while (at < text.size()) {
    const ssize_t n = write(fd, text.data() + at, text.size() - at);
    if (n <= 0) return;
    at += static_cast<std::size_t>(n);
  }
}

std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  return text;
}

// In the child: becomes `user` for good, or says why it cannot.
std::string BecomeUser(const passwd& user) {
  // The groups go first, because after setuid the process no longer has the right to change them.
  if (setgroups(0, nullptr) != 0) return "setgroups failed";
  if (setgid(user.pw_gid) != 0) return "setgid failed";
  if (setuid(user.pw_uid) != 0) return "setuid failed";
  if (geteuid() == 0) return "still root after setuid";
  return {};
}

std::string Run(const std::function<std::string()>& work) {
  try {
    return work();
  } catch (const std::exception& e) {
    return std::string("exception: ") + e.what();
  }
}

}  // namespace

UnprivilegedRun RunUnprivileged(const std::function<std::string()>& work) {
  if (geteuid() != 0) return {true, Run(work)};
  const passwd* nobody = getpwnam("nobody");
  if (!nobody) return {false, "the tests run as root and there is no user \"nobody\" to run as"};
  // Copied because getpwnam returns static storage that a later call may overwrite.
  const passwd user = *nobody;
  int pipeFds[2];
  if (pipe(pipeFds) != 0) return {false, "cannot make a pipe to the child"};
  const pid_t child = fork();
  if (child < 0) return {false, "cannot fork"};
  if (child == 0) {
    close(pipeFds[0]);
    const std::string refused = BecomeUser(user);
    WriteAll(pipeFds[1], refused.empty() ? Run(work) : refused);
    // _exit skips the exit handlers and the flushing of stream buffers inherited from the test
    // process.
    _exit(refused.empty() ? 0 : 1);
  }
  // The parent's own write end must be closed, or ReadAll would never see the end. Reading comes
  // before waitpid, since a child facing a full pipe would block.
  close(pipeFds[1]);
  std::string text = ReadAll(pipeFds[0]);
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status)) return {false, "the child running as \"nobody\" did not end normally"};
  if (WEXITSTATUS(status) != 0) return {false, "cannot run as \"nobody\": " + text};
  return {true, std::move(text)};
}

void LetEveryoneEnter(const std::filesystem::path& folder) {
  using std::filesystem::perms;
  std::filesystem::permissions(folder, perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
                                           perms::others_exec);
}

}  // namespace datatest
