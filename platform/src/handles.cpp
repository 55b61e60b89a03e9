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

// The lock outlives the table (its destructor does nothing), so a late
// caller may still take it.
constinit std::mutex g_lock;

struct Table {
  std::unordered_map<uintptr_t, Entry> live;
  uintptr_t next = 0x100;
};

// Made on first use. Freed with the library (or at exit) once every handle
// is closed, so that unloading leaves nothing behind; handles still open
// then keep it, with the objects behind them, for callers that close them
// later.
struct TableOwner {
  Table *table = nullptr;
  bool freed = false;
  ~TableOwner() {
    std::lock_guard<std::mutex> g(g_lock);
    if (!table || !table->live.empty()) return;
    delete table;
    table = nullptr;
    freed = true;
  }
};
constinit TableOwner g_owner;

// The table, under the lock; null once freed (handles made after that are
// refused, and closing an unknown handle fails as it always does).
Table *TheTable() {
  if (!g_owner.table && !g_owner.freed) g_owner.table = new Table;
  return g_owner.table;
}

const Entry *FindLocked(HANDLE handle) {
  Table *t = TheTable();
  if (!t) return nullptr;
  auto it = t->live.find(reinterpret_cast<uintptr_t>(handle));
  return it == t->live.end() ? nullptr : &it->second;
}

}  // namespace

void HandleRegister(HandleKind kind, HandleCloseFn close) {
  if (kind > kHandleNone && kind < kHandleKindCount) g_close[kind] = close;
}

HANDLE HandleCreate(HandleKind kind, void *object) {
  std::lock_guard<std::mutex> g(g_lock);
  Table *t = TheTable();
  if (!t) return nullptr;
  uintptr_t value = t->next;
  t->next += 4;  // multiples of four, as Windows hands them out
  t->live[value] = Entry{kind, object};
  return reinterpret_cast<HANDLE>(value);
}

void *HandleObject(HANDLE handle, HandleKind kind) {
  std::lock_guard<std::mutex> g(g_lock);
  const Entry *e = FindLocked(handle);
  if (!e || e->kind != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return e->object;
}

HandleKind HandleKindOf(HANDLE handle) {
  std::lock_guard<std::mutex> g(g_lock);
  const Entry *e = FindLocked(handle);
  return e ? e->kind : kHandleNone;
}

void *HandleRelease(HANDLE handle, HandleKind kind) {
  std::lock_guard<std::mutex> g(g_lock);
  const Entry *e = FindLocked(handle);
  if (!e || e->kind != kind) return nullptr;
  void *object = e->object;
  TheTable()->live.erase(reinterpret_cast<uintptr_t>(handle));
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
