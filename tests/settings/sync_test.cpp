/*
 * Checks that the settings lock shuts out other processes and threads, and that a context without
 * the lock flag passes it by. A forked child takes the lock and leaves one marker file after
 * entering and another just before releasing, so the parent can tell from the file system where
 * the child stands. The fixture calls SyncTerm around every test, because the checks on the mutex
 * handle mean something only if none is left over.
 */
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "core_context_fixture.h"
#include "plat/sync.h"
#include "settings/sync.h"

namespace {

namespace fs = std::filesystem;

class SettingsLockTest : public coretest::ContextTest {
 protected:
  void SetUp() override {
    // Chosen before the base SetUp runs, so that the context starts with settingsLock 0, as the
    // first test asserts.
    creationMode = CONTEXT_NO_SETTINGS_LOCK;
    ContextTest::SetUp();
    SyncTerm();  // no mutex handle in this process yet
  }
  void TearDown() override {
    SyncTerm();
    ContextTest::TearDown();
  }
  std::string Marker(const char *name) { return Root() + "/" + name; }
  static bool WaitFor(const std::string &path) {
    // 500 polls of 10 ms: gives up after about five seconds instead of hanging when the marker
    // never appears.
    for (int i = 0; i < 500; ++i) {
      if (fs::exists(path)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  static void Touch(const std::string &path) { std::ofstream(path) << "x"; }

  // A second process that holds the settings lock until told to go.
  pid_t HoldInChild(int holdMs) {
    pid_t pid = fork();
    if (pid == 0) {
      SettingsLock(nullptr);
      Touch(Marker("child-in"));
      std::this_thread::sleep_for(std::chrono::milliseconds(holdMs));
      // Written while the lock is still held, so whoever gets the lock next must find the file;
      // after the unlock it would be a race.
      Touch(Marker("child-out"));
      SettingsUnlock(nullptr);
      // _exit skips the exit handlers and stdio buffers copied from the parent, and keeps the
      // child from running on into the test body.
      _exit(0);
    }
    return pid;
  }
  static int Reap(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal gives -1, so it cannot pass for exit code 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(SettingsLockTest, ContextWithoutLockFlagNeitherCreatesNorWaits) {
  ASSERT_EQ(context->work->settingsLock, 0u);
  pid_t child = HoldInChild(1500);
  ASSERT_TRUE(WaitFor(Marker("child-in")));
  auto start = std::chrono::steady_clock::now();
  SettingsLock(context);
  // The child holds the lock for 1500 ms, so a call that waited for it would overshoot this bound.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_EQ(SettingsMutexHandle(), nullptr);
  EXPECT_FALSE(fs::exists(Marker("child-out")));
  SettingsUnlock(context);
  EXPECT_EQ(Reap(child), 0);
}

TEST_F(SettingsLockTest, TwoProcessesSerialise) {
  pid_t child = HoldInChild(300);
  ASSERT_TRUE(WaitFor(Marker("child-in")));
  SettingsLock(nullptr);  // waits for the child to let go
  EXPECT_TRUE(fs::exists(Marker("child-out")));
  EXPECT_NE(SettingsMutexHandle(), nullptr);
  SettingsUnlock(nullptr);
  EXPECT_EQ(Reap(child), 0);
}

TEST_F(SettingsLockTest, ContextWithLockFlagTakesTheMutex) {
  context->work->settingsLock = 1;
  SettingsLock(context);
  EXPECT_NE(SettingsMutexHandle(), nullptr);
  // Re-entrant for the owner thread, as the nested passes need.
  SettingsLock(nullptr);
  SettingsUnlock(nullptr);
  SettingsUnlock(context);
  // Released: another thread gets it at once.
  std::thread other([] {
    // The owner thread could take the mutex again even if an unlock were missing, so a different
    // thread has to try. The zero timeout makes a mutex still held fail at once.
    HANDLE m = OpenMutexW(MUTEX_ALL_ACCESS, FALSE, u"Global\\VornMutexTse");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    ReleaseMutex(m);
    CloseHandle(m);
  });
  other.join();
}

TEST_F(SettingsLockTest, CriticalSectionsExcludeThreads) {
  SyncInit();
  int counter = 0;
  auto work = [&counter] {
    for (int i = 0; i < 2000; ++i) {
      SyncEnter(1);
      // Read and write are split by a yield so that, without the lock, the threads would overwrite
      // each other's increments and end below 4000.
      int v = counter;
      std::this_thread::yield();
      counter = v + 1;
      SyncLeave(1);
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 4000);
  SyncEnter(3);  // other numbers do nothing
  SyncLeave(0);
}

}  // namespace
