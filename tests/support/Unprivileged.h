// Running parts of a test as a user the file modes apply to. Root may write
// a read-only file, so cases about read-only files run as an unprivileged
// user: the test's own user when that is not root, else "nobody".
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>

namespace devidu::test {

struct UserIds {
  uid_t Uid = 0;
  gid_t Gid = 0;
};

// The user to run such cases as; nothing when the test runs as root and
// the system has no user "nobody" (the test then skips, saying why).
std::optional<UserIds> UnprivilegedUser();

// Gives `path` and everything below it to `user` (when the test runs as
// root; otherwise the files are the user's already).
void GiveTree(const std::string& path, const UserIds& user);

// Runs `body` in a forked child that has become `user` (supplementary
// groups dropped) and returns what it returns (0-255), or -1 when the
// child could not change user or died.
int RunAs(const UserIds& user, const std::function<int()>& body);

// In a child between fork and exec: become `user`. False on failure.
bool BecomeUser(const UserIds& user);

}  // namespace devidu::test
