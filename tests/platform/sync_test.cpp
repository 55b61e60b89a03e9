/*
 * Checks critical sections between threads of one process, and mutexes between threads and between
 * processes. Forked children reach a mutex by its name and report through their exit code, where 0
 * means success and a small number tells which step went wrong. The named mutexes keep lock files
 * in the folder "sync" under the fixture's Root(), so the last-but-few tests prepare that folder
 * before their first CreateMutexW. GetLastError is read straight after a create, since it alone
 * tells a new mutex from one that already existed.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <thread>

#include "machine_fixture.h"
#include "plat/sync.h"

namespace {

using vorntest::MachineTest;

constexpr char16_t kName[] = u"Global\\VornMutexTse";

// A second process that runs beside the test (RunInChild waits for its
// child; these tests need both to run at once).
pid_t StartChild(const std::function<int()> &fn) {
  // The child works on a copy of the parent's memory, so fn can read what it captured, but its
  // changes never reach the parent. Leaving by _exit skips exit handlers and the flushing of
  // buffers inherited from the parent, whose contents would otherwise be written twice.
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(fn());
  return pid;
}

int WaitChild(pid_t pid) {
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Adding 128 keeps a death by signal apart from the small codes the children return: SIGKILL is
  // 9, so a killed child gives 137.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(CriticalSection, ReentrantForItsOwnerAndExclusiveForOthers) {
  CRITICAL_SECTION cs;
  EXPECT_TRUE(InitializeCriticalSectionAndSpinCount(&cs, 4000));
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EXPECT_EQ(cs.RecursionCount, 2);
  // Starts as true, so the false expected below must come from the call.
  bool other = true;
  // The try has to run on another thread, as the owner's own try would succeed and only deepen the
  // count. Joining at once makes the result ready to read.
  std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(other);
  // Two enters need two leaves: this one takes the count from 2 to 1, and the other thread is
  // still kept out.
  LeaveCriticalSection(&cs);
  std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(other);
  LeaveCriticalSection(&cs);
  std::thread([&] {
    other = TryEnterCriticalSection(&cs);
    // The thread that got the section leaves it itself, so nobody holds it when it is deleted.
    LeaveCriticalSection(&cs);
  }).join();
  EXPECT_TRUE(other);
  DeleteCriticalSection(&cs);
}

TEST(CriticalSection, LeaveByAThreadThatDoesNotHoldItChangesNothing) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  std::thread([&] { LeaveCriticalSection(&cs); }).join();
  // Had the stray leave been counted, the section would be free now and the try below would
  // succeed.
  EXPECT_EQ(cs.RecursionCount, 1);
  bool other = true;
  std::thread([&] { other = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(other);
  LeaveCriticalSection(&cs);
  DeleteCriticalSection(&cs);
}

// Adds nothing to MachineTest; it gives the mutex tests a suite name of their own.
class NamedMutexTest : public MachineTest {};

TEST_F(NamedMutexTest, SecondCreateOpensTheSameMutex) {
  HANDLE a = CreateMutexW(nullptr, FALSE, kName);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
  HANDLE b = CreateMutexW(nullptr, TRUE, kName);  // exists: no initial ownership
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  EXPECT_FALSE(ReleaseMutex(b));
  EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);

  // Ownership belongs to the thread, whichever handle it waits on.
  EXPECT_EQ(WaitForSingleObject(a, INFINITE), WAIT_OBJECT_0);
  EXPECT_EQ(WaitForSingleObject(b, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(ReleaseMutex(b));
  EXPECT_TRUE(ReleaseMutex(a));
  // The two waits, one through each handle, were matched by two releases, so the thread is no
  // longer the owner.
  EXPECT_FALSE(ReleaseMutex(a));

  HANDLE local = CreateMutexW(nullptr, FALSE, u"Local\\VornMutexTse");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // another namespace
  // A name without a prefix belongs to the Local namespace, so this opens the mutex created just
  // above.
  HANDLE bare = CreateMutexW(nullptr, FALSE, u"VornMutexTse");
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  HANDLE upper = CreateMutexW(nullptr, FALSE, u"Global\\VORNMUTEXTSE");
  EXPECT_EQ(GetLastError(), ERROR_SUCCESS);  // names are case-sensitive
  for (HANDLE h : {a, b, local, bare, upper}) EXPECT_TRUE(CloseHandle(h));
  // The loop has already closed this handle, and a second close must fail.
  EXPECT_FALSE(CloseHandle(a));
}

TEST_F(NamedMutexTest, OwnerThreadReentersOthersWaitUntilTheLastRelease) {
  HANDLE m = CreateMutexW(nullptr, TRUE, kName);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(WaitForSingleObject(m, INFINITE), WAIT_OBJECT_0);  // depth 2
  DWORD seen = 0;
  BOOL released = TRUE;
  std::thread([&] {
    seen = WaitForSingleObject(m, 50);
    released = ReleaseMutex(m);
  }).join();
  EXPECT_EQ(seen, WAIT_TIMEOUT);
  EXPECT_FALSE(released);
  // The first of two releases lowers the depth from 2 to 1, so the next thread still times out.
  EXPECT_TRUE(ReleaseMutex(m));
  std::thread([&] { seen = WaitForSingleObject(m, 50); }).join();
  EXPECT_EQ(seen, WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(m));

  std::atomic<bool> got{false};
  std::thread waiter([&] {
    // Only WAIT_OBJECT_0 counts: WAIT_ABANDONED would mean that the earlier releases had not
    // really freed the mutex.
    got = WaitForSingleObject(m, INFINITE) == WAIT_OBJECT_0;
    ReleaseMutex(m);
  });
  waiter.join();
  EXPECT_TRUE(got);
  CloseHandle(m);
}

TEST_F(NamedMutexTest, ExcludesAnotherProcess) {
  HANDLE m = CreateMutexW(nullptr, TRUE, kName);
  ASSERT_NE(m, nullptr);
  // While the parent owns the mutex, the child can open it but neither acquire nor release it.
  int rc = vorntest::RunInChild([] {
    HANDLE h = CreateMutexW(nullptr, FALSE, kName);
    if (!h || GetLastError() != ERROR_ALREADY_EXISTS) return 1;
    if (WaitForSingleObject(h, 50) != WAIT_TIMEOUT) return 2;
    if (ReleaseMutex(h)) return 3;
    return 0;
  });
  EXPECT_EQ(rc, 0);
  EXPECT_TRUE(ReleaseMutex(m));
  // The parent has released the mutex but keeps its handle open, so the child finds it by name and
  // can take it.
  rc = vorntest::RunInChild([] {
    HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, kName);
    if (!h) return 1;
    if (WaitForSingleObject(h, 1000) != WAIT_OBJECT_0) return 2;
    return ReleaseMutex(h) ? 0 : 3;
  });
  EXPECT_EQ(rc, 0);
  CloseHandle(m);
}

TEST_F(NamedMutexTest, TwoProcessesContendingNeverOverlap) {
  std::string counter = Root() + "/counter";
  std::ofstream(counter) << 0;
  auto work = [counter] {
    HANDLE h = CreateMutexW(nullptr, FALSE, kName);
    for (int i = 0; i < 200; ++i) {
      if (WaitForSingleObject(h, INFINITE) != WAIT_OBJECT_0) return 1;
      // Reading, adding and writing back are separate steps, so an overlap would lose a count:
      // both processes read 7 and both write 8. Each temporary stream closes at the end of its
      // statement, so the new number is in the file before ReleaseMutex lets the other process in.
      int n = 0;
      std::ifstream(counter) >> n;
      std::ofstream(counter, std::ios::trunc) << n + 1;
      if (!ReleaseMutex(h)) return 2;
    }
    CloseHandle(h);
    return 0;
  };
  // Both children are started before either is waited for; otherwise they would run in turn and
  // never contend.
  pid_t a = StartChild(work);
  pid_t b = StartChild(work);
  EXPECT_EQ(WaitChild(a), 0);
  EXPECT_EQ(WaitChild(b), 0);
  int n = 0;
  std::ifstream(counter) >> n;
  // Two processes of 200 rounds each give 400 when no count is lost.
  EXPECT_EQ(n, 400);
}

TEST_F(NamedMutexTest, KilledOwnerLeavesItAbandoned) {
  // The child's byte through this pipe says that it owns the mutex. Without it the parent could
  // get there first and find the mutex new or free.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t child = StartChild([&] {
    HANDLE h = CreateMutexW(nullptr, FALSE, kName);
    if (WaitForSingleObject(h, INFINITE) != WAIT_OBJECT_0) return 1;
    (void)!::write(ready[1], "x", 1);
    ::pause();  // killed while it owns the mutex
    return 0;
  });
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  HANDLE m = CreateMutexW(nullptr, FALSE, kName);
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // A wait of 0 only asks: the owner is alive, so the answer is a timeout.
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_TIMEOUT);
  ::kill(child, SIGKILL);
  // Collecting the child first makes sure it has ended before the mutex is asked for again.
  EXPECT_EQ(WaitChild(child), 128 + SIGKILL);
  EXPECT_EQ(WaitForSingleObject(m, 5000), WAIT_ABANDONED);  // acquired all the same
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);  // released properly this time
  EXPECT_TRUE(ReleaseMutex(m));
  CloseHandle(m);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(NamedMutexTest, OpenNeedsALiveMutex) {
  // Opening never creates: no mutex of this name exists yet in this test.
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, kName), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  HANDLE m = CreateMutexW(nullptr, FALSE, kName);
  HANDLE o = OpenMutexW(SYNCHRONIZE, FALSE, kName);
  EXPECT_NE(o, nullptr);
  CloseHandle(o);
  CloseHandle(m);
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, kName), nullptr);  // the lock file remains; the mutex does not
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

// A folder others may write to could hold anything they planted: it is
// refused, not repaired. One only others may read is made private.
TEST_F(NamedMutexTest, LockFolderIsPrivate) {
  std::string folder = Root() + "/sync";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  // The umask can take bits away from the mode given to mkdir, so chmod sets the exact one.
  ASSERT_EQ(::chmod(folder.c_str(), 0777), 0);
  SetLastError(0);
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, kName), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  struct stat st {};
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0777u);  // left for the owner to look at

  // Others may now read the folder but not write to it, so the create succeeds and narrows the
  // mode to 0700.
  ASSERT_EQ(::chmod(folder.c_str(), 0755), 0);
  HANDLE m = CreateMutexW(nullptr, FALSE, kName);
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(::stat(folder.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  CloseHandle(m);
}

// Whatever stands in the lock folder under a mutex's name is used only when
// it is a plain file of this user with no other name; anything else is
// refused and left untouched.
TEST_F(NamedMutexTest, OnlyPlainPrivateLockFilesAreUsed) {
  std::string folder = Root() + "/sync";
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  std::string outside = Root() + "/outside.txt";
  // Both link cases point at this file; its text is read again at the end to show that nothing was
  // written through them.
  std::ofstream(outside) << "keep";
  // A mutex name without a prefix has its lock file under "local-" and that name. The plant
  // function puts something unsuitable there and returns 0 when it managed to.
  struct Case {
    const char16_t *name;
    const char *file;
    std::function<int(const std::string &)> plant;
  } cases[] = {
      {u"Linked", "local-Linked", [&](const std::string &p) { return ::link(outside.c_str(), p.c_str()); }},
      {u"Symlinked", "local-Symlinked", [&](const std::string &p) { return ::symlink(outside.c_str(), p.c_str()); }},
      {u"Fifo", "local-Fifo", [](const std::string &p) { return ::mkfifo(p.c_str(), 0600); }},
      {u"Folder", "local-Folder", [](const std::string &p) { return ::mkdir(p.c_str(), 0700); }},
      {u"Foreign", "local-Foreign",
       [](const std::string &p) {
         std::ofstream(p) << "";
         return ::chown(p.c_str(), ::geteuid() + 1, ::getegid());
       }},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = folder + "/" + c.file;
    if (c.plant(path) != 0) {
      ASSERT_EQ(std::string(c.file), "local-Foreign");  // only root may give a file away
      continue;
    }
    SetLastError(0);
    EXPECT_EQ(CreateMutexW(nullptr, TRUE, c.name), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  }
  std::ifstream in(outside);
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "keep");
}

// A thread that ends owning a mutex abandons it: the next waiter, in this
// process or another, gets it at once with WAIT_ABANDONED.
TEST_F(NamedMutexTest, AThreadEndingAsOwnerAbandonsTheMutex) {
  // The cast gives both entries of the list one type; a null name makes an unnamed mutex.
  for (const char16_t *name : {static_cast<const char16_t *>(nullptr), kName}) {
    SCOPED_TRACE(name ? "named" : "unnamed");
    HANDLE m = CreateMutexW(nullptr, FALSE, name);
    ASSERT_NE(m, nullptr);
    DWORD got = 0;
    std::thread([&] { got = WaitForSingleObject(m, 0); }).join();  // ends without a release
    ASSERT_EQ(got, WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(m, 2000), WAIT_ABANDONED);
    EXPECT_TRUE(ReleaseMutex(m));
    // Abandonment is reported once: after a proper release the next wait is an ordinary one.
    EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_OBJECT_0);
    EXPECT_TRUE(ReleaseMutex(m));
    CloseHandle(m);
  }
  // Held by an ended thread of this process: another process gets it.
  HANDLE m = CreateMutexW(nullptr, FALSE, kName);
  // The thread ends as owner while its process lives on with the handle open, so it is the
  // thread's end that the child must notice.
  std::thread([&] { WaitForSingleObject(m, 0); }).join();
  pid_t child = StartChild([] {
    HANDLE h = OpenMutexW(SYNCHRONIZE, FALSE, kName);
    return h && WaitForSingleObject(h, 2000) == WAIT_ABANDONED ? 0 : 1;
  });
  EXPECT_EQ(WaitChild(child), 0);
  CloseHandle(m);
}

TEST_F(NamedMutexTest, UnnamedMutexAndBadHandles) {
  HANDLE m = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(m, nullptr);
  DWORD seen = 0;
  // Asked from another thread, because the creating thread owns the mutex and would simply enter
  // again.
  std::thread([&] { seen = WaitForSingleObject(m, 20); }).join();
  EXPECT_EQ(seen, WAIT_TIMEOUT);
  EXPECT_TRUE(ReleaseMutex(m));
  EXPECT_TRUE(CloseHandle(m));
  EXPECT_EQ(WaitForSingleObject(m, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(ReleaseMutex(nullptr));
}

}  // namespace
