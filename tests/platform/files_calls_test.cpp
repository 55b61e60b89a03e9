/*
 * Exercises the Win32-style file calls on real files: creation, sharing, reading and writing,
 * attributes, copying, folders, searches, mappings and times. Most checks pair a result with the
 * last error it leaves, since callers depend on both. The fixture makes C:\Data, and the tests
 * fill and read files through Put and Get, which use the same calls. Paths are often spelt in
 * another case than at creation, because lookups must ignore case. Two tests fork processes, kept
 * in step by pipes or shared memory, to check sharing between separate owners of a file.
 */
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

#include "machine_fixture.h"
#include "plat/file_attributes.h"
#include "plat/files.h"
#include "plat/handles.h"
#include "plat/profile_ini.h"
#include "plat/wstr.h"

using plat::W;
using vorntest::MachineTest;

namespace {

class FileCallsTest : public MachineTest {
 protected:
  // The base set-up comes first because creating the folder already needs the machine.
  void SetUp() override {
    MachineTest::SetUp();
    ASSERT_TRUE(plat::CreateDirectories(u"C:\\Data"));
  }
  // Writes a whole file through the layer.
  void Put(const char16_t *path, const std::string &bytes) {
    // Shares nothing and replaces the content, so a test must not hold the file open while it
    // calls this.
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n = 0;
    ASSERT_TRUE(WriteFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr));
    ASSERT_TRUE(CloseHandle(h));
  }
  // A failed open comes back as text with the error number, so a comparison with the expected
  // content fails and shows the reason. Shares reading alone, so a handle still open for writing
  // makes it fail.
  std::string Get(const char16_t *path) {
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<error " + std::to_string(GetLastError()) + ">";
    std::string out(GetFileSize(h, nullptr), '\0');
    DWORD n = 0;
    ReadFile(h, out.data(), DWORD(out.size()), &n, nullptr);
    CloseHandle(h);
    return out;
  }
};

TEST_F(FileCallsTest, CreationDispositionsAndTheirErrors) {
  // The error is checked after successful opens too: CREATE_ALWAYS and OPEN_ALWAYS return a valid
  // handle and still report ERROR_ALREADY_EXISTS when the file was there.
  struct Case {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD error;  // last error after the call
    const char *content;  // what the file holds afterwards
  } cases[] = {
      {CREATE_NEW, false, true, 0, ""},
      {CREATE_NEW, true, false, ERROR_FILE_EXISTS, "old"},
      {CREATE_ALWAYS, false, true, 0, ""},
      {CREATE_ALWAYS, true, true, ERROR_ALREADY_EXISTS, ""},
      {OPEN_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {OPEN_EXISTING, true, true, 0, "old"},
      {OPEN_ALWAYS, false, true, 0, ""},
      {OPEN_ALWAYS, true, true, ERROR_ALREADY_EXISTS, "old"},
      {TRUNCATE_EXISTING, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {TRUNCATE_EXISTING, true, true, 0, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "disposition " << c.disposition << " exists " << c.exists);
    // Removes what the previous case left. The result is ignored, since there may be nothing to
    // delete.
    DeleteFileW(u"C:\\Data\\f.bin");
    if (c.exists) Put(u"C:\\Data\\f.bin", "old");
    // A value that no case expects, so a 0 afterwards shows that the successful open cleared the
    // last error.
    SetLastError(12345);
    HANDLE h = CreateFileW(u"c:\\data\\F.BIN", GENERIC_READ | GENERIC_WRITE, 0, nullptr, c.disposition, 0, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    EXPECT_EQ(GetLastError(), c.error);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    // Read after the handle is closed, as Get could not share with it. A null content means that
    // the failed open must not have created the file.
    if (c.content) EXPECT_EQ(Get(u"C:\\Data\\f.bin"), c.content);
    else EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\f.bin"), INVALID_FILE_ATTRIBUTES);
  }
  // A missing folder is a path error whatever the disposition.
  EXPECT_EQ(CreateFileW(u"C:\\Nope\\f", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
  // CREATE_ALWAYS makes a missing file but not a missing folder, and the error tells the two
  // apart.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  // A folder cannot be opened as a file.
  EXPECT_EQ(CreateFileW(u"C:\\Data", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
}

TEST_F(FileCallsTest, SharingModesAreEnforcedBetweenHandles) {
  Put(u"C:\\Data\\s.txt", "x");
  HANDLE reader = CreateFileW(u"C:\\Data\\s.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  // The check runs both ways: the new access must be allowed by the share mode of the open handle,
  // and the access of the open handle by the new share mode.
  struct Case {
    DWORD access, share;
    bool opens;
  } cases[] = {
      {GENERIC_READ, FILE_SHARE_READ, true},
      {GENERIC_READ, FILE_SHARE_WRITE, false},  // would forbid the reader's reading
      {GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, false},  // the reader forbids writers
      {GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, true},
      {0, 0, true},  // attributes only: no sharing check
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.access << " " << c.share);
    HANDLE h = CreateFileW(u"C:\\DATA\\S.TXT", c.access, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens);
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    else EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  }
  // The reader did not pass FILE_SHARE_DELETE, so the file cannot be deleted under it.
  EXPECT_FALSE(DeleteFileW(u"C:\\Data\\s.txt"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
  EXPECT_FALSE(CopyFileW(u"C:\\Data\\t.txt", u"C:\\Data\\s.txt", FALSE));  // missing source first
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  ASSERT_TRUE(CloseHandle(reader));
  EXPECT_TRUE(DeleteFileW(u"C:\\Data\\s.txt"));
}

// The same rules hold between processes: a handle of one process keeps
// another from opening, deleting or rewriting the file against its share
// mode, until it is closed.
TEST_F(FileCallsTest, SharingModesHoldBetweenProcesses) {
  constexpr DWORD kRW = GENERIC_READ | GENERIC_WRITE, kShareRW = FILE_SHARE_READ | FILE_SHARE_WRITE;
  struct Try {
    DWORD access, share;
    bool opens;
  };
  // The three holders are a reader that shares reading, a handle that shares nothing and a writer
  // that shares everything. Against the writer, a reader that shares just reading is still
  // refused, because it would forbid the writing already going on.
  struct Case {
    DWORD access, share;  // the handle the test holds
    std::vector<Try> tries;  // what another process then tries
    bool deletes, rewrites;
  } cases[] = {
      {GENERIC_READ, FILE_SHARE_READ,
       {{GENERIC_READ, FILE_SHARE_READ, true}, {GENERIC_READ, FILE_SHARE_WRITE, false}, {GENERIC_WRITE, kShareRW, false},
        {0, 0, true}},
       false, false},
      {kRW, 0, {{GENERIC_READ, kShareRW, false}, {GENERIC_WRITE, kShareRW, false}, {0, 0, true}}, false, false},
      {GENERIC_WRITE, kShareRW | FILE_SHARE_DELETE,
       {{GENERIC_READ, kShareRW, true}, {GENERIC_READ, FILE_SHARE_READ, false}, {kRW, kShareRW, true}},
       true, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.access << " " << c.share);
    Put(u"C:\\Data\\s.ini", "[S]\r\nk=1\r\n");
    // Another process holds the handle until told to close it.
    int held[2], done[2];
    // One pipe carries the child's report that it has tried to open the file, the other the signal
    // that it may end.
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t holder = ::fork();
    if (holder == 0) {
      ::close(held[0]);
      ::close(done[1]);
      // Opened after the fork, so the handle belongs to the child and the parent meets it as that
      // of a stranger.
      HANDLE h = CreateFileW(u"C:\\Data\\s.ini", c.access, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
      char x = h == INVALID_HANDLE_VALUE ? 'n' : 'y';
      (void)!::write(held[1], &x, 1);
      (void)!::read(done[0], &x, 1);
      ::_exit(0);
    }
    ::close(held[1]);
    ::close(done[0]);
    char x = 0;
    // Blocks until the child has reported, so the tries below cannot run before the file is held.
    ASSERT_EQ(::read(held[0], &x, 1), 1);
    ASSERT_EQ(x, 'y');
    for (const Try &t : c.tries) {
      SCOPED_TRACE(testing::Message() << std::hex << t.access << " " << t.share);
      HANDLE h = CreateFileW(u"C:\\Data\\s.ini", t.access, t.share, nullptr, OPEN_EXISTING, 0, nullptr);
      EXPECT_EQ(h != INVALID_HANDLE_VALUE, t.opens);
      if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
      else EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    }
    // Writing a key rewrites the file, so it passes or fails by the holder's share mode like an
    // open for writing.
    EXPECT_EQ(bool(WritePrivateProfileStringW(u"S", u"k", u"2", u"C:\\Data\\s.ini")), c.rewrites);
    if (!c.rewrites) {
      EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    }
    // Just the refusals are tried: a delete that worked would leave nothing for the OPEN_EXISTING
    // at the end.
    if (!c.deletes) {
      EXPECT_FALSE(DeleteFileW(u"C:\\Data\\s.ini"));
      EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    }
    (void)!::write(done[1], &x, 1);
    ::waitpid(holder, nullptr, 0);
    ::close(held[0]);
    ::close(done[1]);
    // Closed: nothing stands in the way any more.
    HANDLE h = CreateFileW(u"C:\\Data\\s.ini", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    // The child does not call CloseHandle; its exit, awaited above, is what releases the file.
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    CloseHandle(h);
  }
}

// Two processes opening one file at the same moment: handles whose modes
// clash are never held at once by both, and handles that agree are never
// refused because the other process was opening too.
TEST_F(FileCallsTest, ProcessesOpeningAtOnceNeverBothWinAClashAndNeverLoseAnAgreement) {
  Put(u"C:\\Data\\race.ini", "[S]\r\nk=1\r\n");
  // Written by both children and read by the parent after they end. It is the children's way to
  // report, since a failed expectation in a forked process would not reach the parent.
  struct Shared {
    int holders;    // handles held right now
    int overlaps;   // times two clashing handles were held at once
    int wins[2];
    int refusals;   // refusals of handles that agree
    int start;
  };
  // Ordinary memory would be copied by fork and each child would count for itself; a shared
  // anonymous mapping stays common to all three processes.
  auto *shared = static_cast<Shared *>(
      ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(shared, MAP_FAILED);
  struct Case {
    DWORD access, share;
    bool clash;
  } cases[] = {
      {GENERIC_READ | GENERIC_WRITE, 0, true},
      {GENERIC_READ, FILE_SHARE_READ, false},
  };
  constexpr int kRounds = 300;
  for (const Case &c : cases) {
    SCOPED_TRACE(c.clash ? "clashing" : "agreeing");
    // Must happen before the forks. A start count left at 2 by the first case would let the
    // children of the second run without waiting for each other.
    std::memset(shared, 0, sizeof(Shared));
    pid_t children[2];
    for (int i = 0; i < 2; ++i) {
      children[i] = ::fork();
      if (children[i] == 0) {
        // A starting line: each child adds itself and spins until both are there, so that their
        // opens really compete.
        __atomic_add_fetch(&shared->start, 1, __ATOMIC_SEQ_CST);
        while (__atomic_load_n(&shared->start, __ATOMIC_SEQ_CST) < 2) {
        }
        for (int round = 0; round < kRounds; ++round) {
          HANDLE h = CreateFileW(u"C:\\Data\\race.ini", c.access, c.share, nullptr, OPEN_EXISTING, 0, nullptr);
          if (h == INVALID_HANDLE_VALUE) {
            // A sharing violation is the expected outcome of a clash. Other errors, and any
            // refusal of handles that agree, are counted as wrong.
            if (!c.clash || GetLastError() != ERROR_SHARING_VIOLATION) __atomic_add_fetch(&shared->refusals, 1, __ATOMIC_SEQ_CST);
            continue;
          }
          // Counted after the open and taken back before the close, so the count covers no moment
          // without a handle. A value above 1 therefore means two handles at once, which is a
          // fault for clashing modes alone.
          if (__atomic_add_fetch(&shared->holders, 1, __ATOMIC_SEQ_CST) > 1 && c.clash)
            __atomic_add_fetch(&shared->overlaps, 1, __ATOMIC_SEQ_CST);
          // Needs no atomic step, as each child writes its own element.
          ++shared->wins[i];
          ::usleep(20);  // held a while, so that a clashing open would overlap
          // After CloseHandle the other child could already hold the file, and this one would be
          // counted as a false overlap.
          __atomic_sub_fetch(&shared->holders, 1, __ATOMIC_SEQ_CST);
          CloseHandle(h);
        }
        ::_exit(0);
      }
      ASSERT_GT(children[i], 0);
    }
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      // Status 0 shows that the child reached its _exit and did not crash halfway through its
      // rounds.
      EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(shared->overlaps, 0);
    EXPECT_EQ(shared->refusals, 0);
    // How the wins of a clash are divided depends on timing, so just one win in total is asked
    // for.
    EXPECT_GT(shared->wins[0] + shared->wins[1], 0);
    if (!c.clash) {
      // Handles that agree must succeed in each of the 300 rounds of both children.
      EXPECT_EQ(shared->wins[0], kRounds);
      EXPECT_EQ(shared->wins[1], kRounds);
    }
  }
  ::munmap(shared, sizeof(Shared));
}

TEST_F(FileCallsTest, ReadWriteSeekAndSize) {
  HANDLE h = CreateFileW(u"C:\\Data\\rw.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "0123456789", 10, &n, nullptr));
  EXPECT_EQ(n, 10u);
  // The pointer stands at 10 after the write, so -4 leads to 6 and four bytes remain to be read.
  EXPECT_EQ(SetFilePointer(h, -4, nullptr, FILE_CURRENT), 6u);
  char buf[16] = {};
  // Asks for more than is left: a short read is a success and the count tells how much came. The
  // zeroed buffer ends the text.
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));
  EXPECT_EQ(n, 4u);
  EXPECT_STREQ(buf, "6789");
  ASSERT_TRUE(ReadFile(h, buf, sizeof buf, &n, nullptr));  // end of file: success, nothing read
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(SetFilePointer(h, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NEGATIVE_SEEK));
  LARGE_INTEGER to{3}, pos{};
  ASSERT_TRUE(SetFilePointerEx(h, to, &pos, FILE_BEGIN));
  // Cuts the file at the current pointer, which is 3, so the size becomes 3 and the content 012.
  ASSERT_TRUE(SetEndOfFile(h));
  // Begins at a wrong value, so the 0 below must have been written by the call.
  DWORD high = 7;
  EXPECT_EQ(GetFileSize(h, &high), 3u);
  EXPECT_EQ(high, 0u);
  EXPECT_TRUE(FlushFileBuffers(h));
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_EQ(Get(u"C:\\Data\\rw.bin"), "012");

  HANDLE ro = CreateFileW(u"C:\\Data\\rw.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(WriteFile(ro, "x", 1, &n, nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  CloseHandle(ro);
  // The first close ended the handle, so a second one is refused and must not touch anything else.
  EXPECT_FALSE(CloseHandle(ro));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_HANDLE));
}

TEST_F(FileCallsTest, ReadOnlyAttributeRefusesWritesAndDeletes) {
  Put(u"C:\\Data\\ro.ini", "keep");
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\ro.ini"), DWORD(FILE_ATTRIBUTE_ARCHIVE));
  ASSERT_TRUE(SetFileAttributesW(u"C:\\Data\\ro.ini", FILE_ATTRIBUTE_READONLY));
  // The new value replaces the whole set: the archive attribute from creation is gone.
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\ro.ini"), DWORD(FILE_ATTRIBUTE_READONLY));
  EXPECT_EQ(CreateFileW(u"C:\\Data\\ro.ini", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  // Asking just to read does not help, because CREATE_ALWAYS would empty the file.
  EXPECT_EQ(CreateFileW(u"C:\\Data\\ro.ini", GENERIC_READ, 0, nullptr, CREATE_ALWAYS, 0, nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeleteFileW(u"C:\\Data\\ro.ini"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  Put(u"C:\\Data\\new.ini", "new");
  EXPECT_FALSE(MoveFileExW(u"C:\\Data\\new.ini", u"C:\\Data\\ro.ini", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  // After the refused opens, delete and move the content is still what was first written.
  EXPECT_EQ(Get(u"C:\\Data\\ro.ini"), "keep");
  // Copies carry the attribute; setting NORMAL clears it.
  ASSERT_TRUE(CopyFileW(u"C:\\Data\\ro.ini", u"C:\\Data\\copy.ini", TRUE));
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\copy.ini"), DWORD(FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(SetFileAttributesW(u"C:\\Data\\copy.ini", FILE_ATTRIBUTE_NORMAL));
  // NORMAL is reported when no other attribute is set, and the delete that follows works again.
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\copy.ini"), DWORD(FILE_ATTRIBUTE_NORMAL));
  EXPECT_TRUE(DeleteFileW(u"C:\\Data\\copy.ini"));
}

TEST_F(FileCallsTest, CopyAndMove) {
  Put(u"C:\\Data\\a.txt", "AAA");
  Put(u"C:\\Data\\b.txt", "BBB");
  // The last argument forbids overwriting, and B.TXT counts as the existing b.txt.
  EXPECT_FALSE(CopyFileW(u"C:\\Data\\a.txt", u"C:\\Data\\B.TXT", TRUE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_EXISTS));
  EXPECT_EQ(Get(u"C:\\Data\\b.txt"), "BBB");
  ASSERT_TRUE(CopyFileW(u"C:\\Data\\a.txt", u"C:\\Data\\B.TXT", FALSE));
  EXPECT_EQ(Get(u"C:\\Data\\b.txt"), "AAA");
  EXPECT_FALSE(CopyFileW(u"C:\\Data\\a.txt", u"C:\\Missing\\x.txt", FALSE));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));

  Put(u"C:\\Data\\c.txt", "CCC");
  // Without the replace flag an existing target stops the move, with ERROR_ALREADY_EXISTS where
  // the copy above gave ERROR_FILE_EXISTS.
  EXPECT_FALSE(MoveFileExW(u"C:\\Data\\c.txt", u"C:\\Data\\a.txt", 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  ASSERT_TRUE(MoveFileExW(u"C:\\Data\\c.txt", u"C:\\Data\\a.txt", MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ(Get(u"C:\\Data\\a.txt"), "CCC");
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\c.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
  // A change of case only renames.
  ASSERT_TRUE(MoveFileW(u"C:\\Data\\a.txt", u"C:\\Data\\A.TXT"));
  WIN32_FIND_DATAW fd;
  // Opening the file would succeed under either spelling. A search returns the name as stored, so
  // it shows that the rename took effect.
  HANDLE f = FindFirstFileW(u"C:\\Data\\a.txt", &fd);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  EXPECT_EQ(WString(fd.cFileName), WString(u"A.TXT"));
  FindClose(f);
}

TEST_F(FileCallsTest, Directories) {
  EXPECT_TRUE(CreateDirectoryW(u"C:\\Data\\Sub", nullptr));
  EXPECT_FALSE(CreateDirectoryW(u"c:\\data\\sub", nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ALREADY_EXISTS));
  EXPECT_FALSE(CreateDirectoryW(u"C:\\Data\\No\\Sub", nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_PATH_NOT_FOUND));
  // The drive prefix and 246 letters make 249 characters. Windows keeps room for a 12-character
  // file name below a folder, so folder paths end before the 260 allowed for files.
  WString deep = u"C:\\" + WString(246, u'd');
  EXPECT_FALSE(CreateDirectoryW(deep.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILENAME_EXCED_RANGE));
  EXPECT_EQ(GetFileAttributesW(u"C:\\Data\\Sub"), DWORD(FILE_ATTRIBUTE_DIRECTORY));
  Put(u"C:\\Data\\Sub\\f", "1");
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\Data\\Sub"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DIR_NOT_EMPTY));
  // The path exists but is a file, which has an error of its own, different from that of a missing
  // folder.
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\Data\\Sub\\f"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_DIRECTORY));
  EXPECT_FALSE(DeleteFileW(u"C:\\Data\\Sub"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(DeleteFileW(u"C:\\Data\\Sub\\F"));
  EXPECT_TRUE(RemoveDirectoryW(u"C:\\DATA\\SUB"));
  // The parent still exists and just the last part is missing, so this is a file error and not a
  // path error.
  EXPECT_FALSE(RemoveDirectoryW(u"C:\\Data\\Sub"));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

// Collects the names in the order the search gives them. A failed start returns one element with
// the error number, so the table below can list errors beside results.
std::vector<std::string> FindAll(const char16_t *pattern) {
  std::vector<std::string> names;
  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(pattern, &fd);
  if (h == INVALID_HANDLE_VALUE) return {"<error " + std::to_string(GetLastError()) + ">"};
  // The first call has already filled in a match, so the name is stored before the next one is
  // asked for.
  do names.push_back(plat::WideToUtf8(fd.cFileName));
  while (FindNextFileW(h, &fd));
  // Checked right after the loop, before another call can change the error: the search must end
  // because it ran out of names.
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_MORE_FILES));
  EXPECT_FALSE(CloseHandle(h));  // searches close with FindClose only
  EXPECT_TRUE(FindClose(h));
  return names;
}

TEST_F(FileCallsTest, FindWithWildcards) {
  Put(u"C:\\Data\\Alpha.txt", "12345");
  Put(u"C:\\Data\\beta.TXT", "");
  Put(u"C:\\Data\\gamma.ini", "");
  Put(u"C:\\Data\\noext", "");
  ASSERT_TRUE(CreateDirectoryW(u"C:\\Data\\Sub", nullptr));
  using V = std::vector<std::string>;
  // The order counts too: the dot entries first, then the names by letter without regard to case.
  // The pattern *.* also finds noext, which has no dot, and *a*.?n? finds gamma.ini because the
  // middle letter of its extension is n. Errors 2 and 3 separate a missing file from a missing
  // folder.
  struct Case {
    const char16_t *pattern;
    V names;
  } cases[] = {
      {u"C:\\Data\\*.txt", V{"Alpha.txt", "beta.TXT"}},
      {u"C:\\data\\?ETA.*", V{"beta.TXT"}},
      {u"C:\\Data\\*a*.?n?", V{"gamma.ini"}},
      {u"C:\\Data\\*", V{".", "..", "Alpha.txt", "beta.TXT", "gamma.ini", "noext", "Sub"}},
      {u"C:\\Data\\*.*", V{".", "..", "Alpha.txt", "beta.TXT", "gamma.ini", "noext", "Sub"}},
      {u"C:\\Data\\sub", V{"Sub"}},  // a folder named without wildcards finds itself
      {u"C:\\Data\\*.doc", V{"<error 2>"}},
      {u"C:\\Data\\Sub\\", V{"<error 2>"}},
      {u"C:\\Nope\\*", V{"<error 3>"}},
  };
  for (const Case &c : cases) EXPECT_EQ(FindAll(c.pattern), c.names) << plat::WideToUtf8(c.pattern);

  WIN32_FIND_DATAW fd;
  HANDLE h = FindFirstFileW(u"C:\\Data\\alpha.TXT", &fd);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // The search data carries the size of the five bytes written, without opening the file.
  EXPECT_EQ(fd.nFileSizeLow, 5u);
  EXPECT_EQ(fd.dwFileAttributes, DWORD(FILE_ATTRIBUTE_ARCHIVE));
  FindClose(h);
}

TEST_F(FileCallsTest, ReadOnlyMappings) {
  Put(u"C:\\Data\\empty", "");
  HANDLE h = CreateFileW(u"C:\\Data\\empty", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // A mapping that takes its size from an empty file has nothing to map. Failure is a null handle
  // here, not INVALID_HANDLE_VALUE.
  EXPECT_EQ(CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_INVALID));
  CloseHandle(h);

  Put(u"C:\\Data\\cache.bin", "mapped bytes");
  h = CreateFileW(u"C:\\Data\\cache.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE m = CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(m, nullptr);
  // An offset must be a multiple of the allocation granularity, so 1 is refused.
  EXPECT_EQ(MapViewOfFile(m, FILE_MAP_READ, 0, 1, 0), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_MAPPED_ALIGNMENT));
  // A length of 0 maps from the offset to the end of the file.
  auto *view = static_cast<const char *>(MapViewOfFile(m, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  // The view outlives both handles.
  EXPECT_TRUE(CloseHandle(m));
  EXPECT_TRUE(CloseHandle(h));
  // The length is given because the mapped bytes carry no terminator of their own.
  EXPECT_EQ(std::string(view, 12), "mapped bytes");
  EXPECT_TRUE(UnmapViewOfFile(view));
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_ADDRESS));

  // The handle can write but not read, and a read-only mapping needs reading.
  h = CreateFileW(u"C:\\Data\\cache.bin", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(CreateFileMappingW(h, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_ACCESS_DENIED));
  CloseHandle(h);
}

TEST_F(FileCallsTest, FileTimes) {
  // The fields run year, month, day of week, day. The weekday is given as 0 although the date is a
  // Saturday: the conversion ignores it, and the way back works out 6.
  SYSTEMTIME st{2000, 1, 0, 1, 0, 0, 0, 0};
  FILETIME ft;
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  // The count is in units of 100 nanoseconds since 1601: 145731 days of 864000000000 units each.
  EXPECT_EQ((uint64_t(ft.dwHighDateTime) << 32) | ft.dwLowDateTime, 125911584000000000ULL);
  SYSTEMTIME back;
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
  EXPECT_EQ(back.wYear, 2000);
  EXPECT_EQ(back.wDayOfWeek, 6);  // a Saturday
  // 2001 is not a leap year, so 29 February must be refused and not carried over into March.
  SYSTEMTIME bad{2001, 2, 0, 29, 0, 0, 0, 0};
  EXPECT_FALSE(SystemTimeToFileTime(&bad, &ft));

  Put(u"C:\\Data\\t.ini", "x");
  HANDLE h = CreateFileW(u"C:\\Data\\t.ini", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // Converted again, so the test does not depend on what the refused conversion left in ft.
  ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &ft));
  FILETIME got{};
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &got));
  EXPECT_EQ(CompareFileTime(&got, &ft), 0);
  CloseHandle(h);
}

// The attributes call dates and sizes a file without a handle: it agrees
// with the open handle, takes no sharing check, and sees a later change.
TEST_F(FileCallsTest, AttributesWithoutAHandle) {
  Put(u"C:\\Data\\a.vrd", "12345");
  HANDLE h = CreateFileW(u"C:\\Data\\a.vrd", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  // A date in the past, so the time of the later write is sure to differ from it.
  SYSTEMTIME st{2001, 3, 0, 4, 5, 6, 7, 0};
  FILETIME set{};
  ASSERT_TRUE(SystemTimeToFileTime(&st, &set));
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &set));
  WIN32_FILE_ATTRIBUTE_DATA data{};
  // The handle shares nothing, yet the attributes are read.
  ASSERT_TRUE(GetFileAttributesExW(u"c:\\data\\A.VRD", GetFileExInfoStandard, &data));
  EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &set), 0);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_ARCHIVE));
  DWORD n = 0;
  // The write must begin at the end to grow the file from 5 to 8 bytes and not overwrite its
  // start.
  ASSERT_TRUE(SetFilePointer(h, 0, nullptr, FILE_END) == 5);
  ASSERT_TRUE(WriteFile(h, "678", 3, &n, nullptr));
  FILETIME now{};
  // Read through the handle before it is closed; the comparison below then also shows that closing
  // does not move the time.
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &now));
  CloseHandle(h);
  ASSERT_TRUE(GetFileAttributesExW(u"C:\\Data\\a.vrd", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.nFileSizeLow, 8u);
  EXPECT_EQ(CompareFileTime(&data.ftLastWriteTime, &now), 0);
  EXPECT_NE(CompareFileTime(&data.ftLastWriteTime, &set), 0);

  ASSERT_TRUE(GetFileAttributesExW(u"C:\\Data", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.dwFileAttributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));
  struct Case {
    const char16_t *path;
    GET_FILEEX_INFO_LEVELS level;
    DWORD error;
  } cases[] = {
      {u"C:\\Data\\none.vrd", GetFileExInfoStandard, ERROR_FILE_NOT_FOUND},
      {u"C:\\None\\a.vrd", GetFileExInfoStandard, ERROR_PATH_NOT_FOUND},
      {u"C:\\Data\\a.vrd", GET_FILEEX_INFO_LEVELS(1), ERROR_INVALID_PARAMETER},
  };
  for (const Case &c : cases) {
    SetLastError(0);
    EXPECT_FALSE(GetFileAttributesExW(c.path, c.level, &data)) << plat::WideToUtf8(c.path);
    EXPECT_EQ(GetLastError(), c.error) << plat::WideToUtf8(c.path);
  }
}

}  // namespace
