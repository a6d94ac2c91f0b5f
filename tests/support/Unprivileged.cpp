/*
 * Lets a test act as a user the file modes bind: UnprivilegedUser picks the effective ids, or
 * "nobody" when running as root, GiveTree hands the test's files to that user while still root,
 * and RunAs forks a child that switches user through BecomeUser before running the body.
 */
#include "tests/support/Unprivileged.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace devidu::test {

std::optional<UserIds> UnprivilegedUser() {
  if (::geteuid() != 0) return UserIds{::geteuid(), ::getegid()};
  const passwd* nobody = ::getpwnam("nobody");
  if (nobody == nullptr || nobody->pw_uid == 0) return std::nullopt;
  return UserIds{nobody->pw_uid, nobody->pw_gid};
}

void GiveTree(const std::string& path, const UserIds& user) {
  if (::geteuid() != 0) return;
  namespace fs = std::filesystem;
  [[maybe_unused]] int r = ::lchown(path.c_str(), user.Uid, user.Gid);
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::end(it);
       it.increment(ec))
    r = ::lchown(it->path().c_str(), user.Uid, user.Gid);
}

bool BecomeUser(const UserIds& user) {
  if (::geteuid() == user.Uid) return true;
  // Groups are changed before setuid, because a process that has already given up root can no
  // longer change its groups.
  return ::setgroups(0, nullptr) == 0 && ::setgid(user.Gid) == 0 && ::setuid(user.Uid) == 0;
}

int RunAs(const UserIds& user, const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    if (!BecomeUser(user)) ::_exit(255);
    ::_exit(body() & 0xFF);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // Exit code 255 is the child's sign of a failed user change, so a body that returns 255 is also
  // reported as -1.
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 255) return -1;
  return WEXITSTATUS(status);
}

}  // namespace devidu::test
