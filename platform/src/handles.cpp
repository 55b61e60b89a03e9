#include "plat/handles.h"

#include <mutex>
#include <unordered_map>

namespace plat {
namespace {

struct Entry {
  HandleKind kind;
  void *object;
};

// Constant-initialised so that static initialisers of other areas may
// register before this file's own initialisers have run.
HandleCloseFn g_close[kHandleKindCount] = {};

struct Table {
  std::mutex lock;
  std::unordered_map<uintptr_t, Entry> live;
  uintptr_t next = 0x100;
};

Table &TheTable() {
  static Table *t = new Table;  // never destroyed: handles may be closed at exit
  return *t;
}

}  // namespace

void HandleRegister(HandleKind kind, HandleCloseFn close) {
  if (kind > kHandleNone && kind < kHandleKindCount) g_close[kind] = close;
}

HANDLE HandleCreate(HandleKind kind, void *object) {
  Table &t = TheTable();
  std::lock_guard<std::mutex> g(t.lock);
  uintptr_t value = t.next;
  t.next += 4;  // multiples of four, as Windows hands them out
  t.live[value] = Entry{kind, object};
  return reinterpret_cast<HANDLE>(value);
}

void *HandleObject(HANDLE handle, HandleKind kind) {
  Table &t = TheTable();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.live.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.live.end() || it->second.kind != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second.object;
}

HandleKind HandleKindOf(HANDLE handle) {
  Table &t = TheTable();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.live.find(reinterpret_cast<uintptr_t>(handle));
  return it == t.live.end() ? kHandleNone : it->second.kind;
}

void *HandleRelease(HANDLE handle, HandleKind kind) {
  Table &t = TheTable();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.live.find(reinterpret_cast<uintptr_t>(handle));
  if (it == t.live.end() || it->second.kind != kind) return nullptr;
  void *object = it->second.object;
  t.live.erase(it);
  return object;
}

}  // namespace plat

extern "C" BOOL CloseHandle(HANDLE handle) {
  using namespace plat;
  HandleKind kind = HandleKindOf(handle);
  if (kind == kHandleNone || kind == kHandleFind || !g_close[kind]) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  void *object = HandleRelease(handle, kind);
  if (!object) {  // closed by another thread in between
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return g_close[kind](object);
}
