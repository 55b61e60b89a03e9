// The filter plug-in: hands out its procedure table for version 256 and
// forwards every call to the last library of the name chain it is opened
// with (the output library), so a filtered job's file equals an unfiltered
// one. Switches: no interface ("nointerface"), Open refused ("open"),
// EndPage refused ("endpage").
#include <cstddef>

#include "plat/base.h"
#include "plat/modules.h"

namespace {

constexpr char kComponent[] = "VORNFLT1";

using StartDocProc = HANDLE (*)(HANDLE printer, DWORD jobId);
using SpoolProc = BOOL (*)(HANDLE spool);
using CloseProc = void (*)(HANDLE spool);
using WriteProc = BOOL (*)(HANDLE spool, LPVOID bytes, DWORD count, LPDWORD written);

struct Forward {
  HMODULE library;
  HANDLE spool;
};

bool Fails(const char *point) { return plat::ComponentShouldFail(kComponent, point); }

template <typename P>
P Find(Forward *f, const char *name) {
  return f && f->library ? reinterpret_cast<P>(GetProcAddress(f->library, name)) : nullptr;
}

BOOL Open(HANDLE *spool, char **names) {
  if (spool == nullptr || names == nullptr || names[0] == nullptr || Fails("open")) return FALSE;
  char **last = names;
  while (last[1]) ++last;
  HMODULE library = LoadLibraryA(*last);
  if (library == nullptr) return FALSE;
  *spool = new Forward{library, nullptr};
  return TRUE;
}

void StartDoc(HANDLE spool, HANDLE printer, DWORD jobId) {
  auto *f = static_cast<Forward *>(spool);
  auto start = Find<StartDocProc>(f, "DrvSplStartDocEx");
  if (start == nullptr) start = Find<StartDocProc>(f, "DrvSplStartDoc");
  if (start) f->spool = start(printer, jobId);
}

BOOL Write(HANDLE spool, LPVOID bytes, DWORD count, LPDWORD written) {
  auto *f = static_cast<Forward *>(spool);
  auto write = Find<WriteProc>(f, "DrvSplWritePrinter");
  return write ? write(f->spool, bytes, count, written) : FALSE;
}

void StartPage(HANDLE spool) {
  auto *f = static_cast<Forward *>(spool);
  if (auto page = Find<SpoolProc>(f, "DrvSplStartPage")) page(f->spool);
}

BOOL EndPage(HANDLE spool) {
  auto *f = static_cast<Forward *>(spool);
  if (Fails("endpage")) return FALSE;
  if (auto page = Find<SpoolProc>(f, "DrvSplEndPage")) page(f->spool);
  return TRUE;
}

void EndDoc(HANDLE spool) {
  auto *f = static_cast<Forward *>(spool);
  if (auto end = Find<SpoolProc>(f, "DrvSplEndDoc")) end(f->spool);
}

void Close(HANDLE spool) {
  auto *f = static_cast<Forward *>(spool);
  if (f == nullptr) return;
  if (auto close = Find<CloseProc>(f, "DrvSplClose")) close(f->spool);
  FreeLibrary(f->library);
  delete f;
}

// The table as the renderer reads it: a 32-bit header, then 8-byte
// procedure addresses at offsets 4 to 52.
#pragma pack(push, 1)
struct Table {
  DWORD header;
  void *open, *close, *startDoc, *endDoc, *startPage, *endPage, *write;
};
#pragma pack(pop)
static_assert(sizeof(Table) == 60 && offsetof(Table, write) == 52);

Table g_table = {256,
                 reinterpret_cast<void *>(Open),
                 reinterpret_cast<void *>(Close),
                 reinterpret_cast<void *>(StartDoc),
                 reinterpret_cast<void *>(EndDoc),
                 reinterpret_cast<void *>(StartPage),
                 reinterpret_cast<void *>(EndPage),
                 reinterpret_cast<void *>(Write)};

}  // namespace

#define EXPORT extern "C" __attribute__((visibility("default")))

EXPORT DWORD IVORNGetInterface(DWORD version, void **table) {
  if (table == nullptr || version != 256 || Fails("nointerface")) return 0;
  *table = &g_table;
  return 1;
}

EXPORT void IVORNDisposeInterface(void *) {}
