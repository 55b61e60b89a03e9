/*
 * Gives a test a temporary root folder, names it in VORN_ROOT and makes the platform layer reload
 * its machine state from there. The helpers below play a second process: one runs code in a forked
 * child, the other changes a file behind the back of its readers.
 */
#include "machine_fixture.h"
#include "file_rewrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace vorntest {

void MachineTest::SetUp() {
  // mkdtemp replaces the X characters in place, so the pattern must be a writable string.
  std::string pattern = (std::filesystem::temp_directory_path() / "vorn-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  ::setenv("VORN_ROOT", root_.c_str(), 1);
  // Must follow setenv, or state of the previous root would stay loaded.
  plat::MachineReload();
}

void MachineTest::TearDown() {
  plat::MachineReload();
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

void MachineTest::SetMachine(const std::function<void(plat::MachineProfile &)> &change) {
  plat::MachineProfile p = plat::MachineGet();
  change(p);
  ASSERT_TRUE(plat::MachineSave(p));
}

int RunInChild(const std::function<int()> &fn) {
  pid_t pid = ::fork();
  if (pid == 0) {
    int rc = fn();
    ::_exit(rc);
  }
  if (pid < 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  // An exit status keeps only eight bits, so fn should return 0 to 255. A child killed by signal 9
  // gives 128 + 9 = 137.
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int RewriteInPlaceKeepingTimes(const std::string &path, const std::string &bytes) {
  struct stat before;
  if (::stat(path.c_str(), &before) != 0) return 1;
  // Opened without O_TRUNC, so the file keeps its inode and length.
  int fd = ::open(path.c_str(), O_WRONLY);
  if (fd < 0 || ::pwrite(fd, bytes.data(), bytes.size(), 0) != ssize_t(bytes.size())) {
    if (fd >= 0) ::close(fd);
    return 2;
  }
  struct timespec times[2] = {before.st_atim, before.st_mtim};
  int rc = ::futimens(fd, times);
  ::close(fd);
  return rc == 0 ? 0 : 3;
}

}  // namespace vorntest
