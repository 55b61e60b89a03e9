// Read-only file mappings: the system maps whole files (the model cache, data
// files) for reading and nothing else.
#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "files_internal.h"
#include "plat/handles.h"

namespace {

using namespace plat;

constexpr uint64_t kGranularity = 65536;  // offsets of views, as on Windows

// Owned by its handle: fd is a private duplicate closed in CloseMapping, and size is the limit
// that views are checked against.
struct Mapping {
  int fd;
  uint64_t size;
};

std::mutex g_viewLock;
// Unmapping is given only an address while munmap needs a length too, so the length is kept here.
std::map<const void *, size_t> g_views;  // view address -> length mapped

// Views still mapped stay usable, since mmap keeps its own reference to the file.
BOOL CloseMapping(void *object) {
  auto *m = static_cast<Mapping *>(object);
  ::close(m->fd);
  delete m;
  return TRUE;
}

// Runs during static initialisation, so the close routine is known before main creates a handle.
struct RegisterKind {
  RegisterKind() { HandleRegister(kHandleFileMapping, CloseMapping); }
} g_registerKind;

HANDLE FailNull(DWORD error) {
  SetLastError(error);
  return nullptr;
}

}  // namespace

// The security attributes and the name are ignored, so a mapping can be reached only through the
// handle returned here.
extern "C" HANDLE CreateFileMappingW(HANDLE file, SECURITY_ATTRIBUTES *, DWORD protect, DWORD sizeHigh,
                                     DWORD sizeLow, LPCWSTR) {
  if (protect != PAGE_READONLY) return FailNull(ERROR_INVALID_PARAMETER);
  if (!FileOf(file)) return FailNull(ERROR_INVALID_HANDLE);
  if (!FileCanRead(file)) return FailNull(ERROR_ACCESS_DENIED);
  struct stat st;
  int fd = FileDescriptor(file);
  if (::fstat(fd, &st) != 0) return FailNull(ErrnoToWin(errno));
  uint64_t want = (uint64_t(sizeHigh) << 32) | sizeLow;
  uint64_t fileSize = uint64_t(st.st_size);
  // A size of 0 asks for the whole file as it is now.
  if (want == 0) {
    if (fileSize == 0) return FailNull(ERROR_FILE_INVALID);  // nothing to map
    want = fileSize;
  } else if (want > fileSize) {
    return FailNull(ERROR_NOT_ENOUGH_MEMORY);  // a read-only mapping cannot grow the file
  }
  int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);  // the mapping outlives the file handle
  if (own < 0) return FailNull(ErrnoToWin(errno));
  return HandleCreate(kHandleFileMapping, new Mapping{own, want});
}

extern "C" LPVOID MapViewOfFile(HANDLE mapping, DWORD access, DWORD offsetHigh, DWORD offsetLow, SIZE_T bytes) {
  auto *m = static_cast<Mapping *>(HandleObject(mapping, kHandleFileMapping));
  if (!m) return nullptr;
  if (access != FILE_MAP_READ) return FailNull(ERROR_ACCESS_DENIED);
  uint64_t offset = (uint64_t(offsetHigh) << 32) | offsetLow;
  if (offset % kGranularity) return FailNull(ERROR_MAPPED_ALIGNMENT);
  // offset is below the size when the subtraction is made, so it cannot wrap: a mapping of 100000
  // bytes viewed from 65536 has 34464 left.
  if (offset >= m->size || (bytes && bytes > m->size - offset)) return FailNull(ERROR_ACCESS_DENIED);
  size_t length = bytes ? bytes : size_t(m->size - offset);
  void *view = ::mmap(nullptr, length, PROT_READ, MAP_SHARED, m->fd, off_t(offset));
  if (view == MAP_FAILED) return FailNull(errno == ENOMEM ? ERROR_NOT_ENOUGH_MEMORY : ErrnoToWin(errno));
  std::lock_guard<std::mutex> g(g_viewLock);
  g_views[view] = length;
  return view;
}

extern "C" BOOL UnmapViewOfFile(LPCVOID view) {
  size_t length = 0;
  {
    std::lock_guard<std::mutex> g(g_viewLock);
    // Only the exact address MapViewOfFile returned is accepted, not one inside the view.
    auto it = g_views.find(view);
    if (it == g_views.end()) {
      SetLastError(ERROR_INVALID_ADDRESS);
      return FALSE;
    }
    length = it->second;
    // The entry goes before the memory does. Once unmapped, the address may be handed to another
    // thread's new view, and erasing afterwards would drop that view's entry.
    g_views.erase(it);
  }
  ::munmap(const_cast<void *>(view), length);
  return TRUE;
}
