// The life of an exclusion handle: the printer it opens, the context it
// builds, the slots and texts it keeps, and the registry of issued handles
// that lets a pointer the library never issued (or already freed) act as
// none.
#include <cstdlib>
#include <cstring>

#include "exclude/api_ini.h"
#include "exclude/exc_api.h"
#include "exclude/exc_handle.h"
#include "plat/codepage.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/context_cache.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "storage/bidi_query.h"
#include "storage/job_control.h"

namespace {

constexpr WORD kItemUserCode = 203;  // qdmUserCode
constexpr DWORD kJobControlUserCode = 1;
constexpr int kUserCodeBytes = 9;
constexpr int kNameChars = 260;

// Issued and not yet freed; only touched under the interface lock.
ExcHandle *gLiveHandles = nullptr;

void Unregister(ExcHandle *h) {
  // Walking the links instead of the nodes lets the head and a later handle be unhooked in the
  // same way.
  for (ExcHandle **at = &gLiveHandles; *at; at = &(*at)->nextLive) {
    if (*at != h) continue;
    *at = h->nextLive;
    return;
  }
}

// Clearing the pointer makes a second call do nothing, which ExcBuildContext relies on for a new
// handle and FreeHandle for a half-built one.
void ReleaseContext(ExcHandle *h) {
  if (!h->context) return;
  ContextRelease(h->context);
  ContextCachePurge(TRUE);
  h->context = nullptr;
}

// Also used on a handle that ExcGetExclusive could not finish, so any member may still be null.
// The printer is closed last because the context was built on it.
void FreeHandle(ExcHandle *h) {
  ExcReset(h, false);
  GlobalFree(h->setFlags);
  GlobalFree(h->values);
  ReleaseContext(h);
  if (h->printer) ClosePrinter(h->printer);
  GlobalFree(h);
}

}  // namespace

// Only the address is compared, and the caller's pointer is never followed, so a stale or foreign
// one can be passed in.
ExcHandle *ExcLiveHandle(void *pointer) {
  if (!pointer) return nullptr;
  for (ExcHandle *h = gLiveHandles; h; h = h->nextLive)
    if (h == pointer) return h;
  return nullptr;
}

int ExcBuildContext(ExcHandle *h, int bidiMode) {
  ReleaseContext(h);
  h->context = ContextCreate(h->printer, h->printer, nullptr, CONTEXT_KIND_EXC);
  if (!h->context) return -1;
  BidiEnsureResult(h->context, bidiMode);
  WCHAR code[kUserCodeBytes] = {};
  // Where job control has a user code, it replaces the one in the fresh context: up to 8
  // characters, with both buffers ended by hand.
  if (JobControlGetValue(h->printer, kJobControlUserCode, 1, code)) {
    code[kUserCodeBytes - 1] = 0;
    char ansi[kUserCodeBytes] = {};
    if (WideCharToMultiByte(CP_ACP, 0, code, -1, ansi, kUserCodeBytes, nullptr, nullptr) <= 0) ansi[0] = 0;
    ansi[kUserCodeBytes - 1] = 0;
    if (ItemRuntimeDescriptor *d = ItemFindDescriptor(h->context, kItemUserCode))
      ItemWriteValue(h->context, d, ULONG_PTR(ansi));
  }
  return 0;
}

// Clears slots and texts but keeps the printer open. With rebuild, the context is created anew, so
// settings made by earlier lines are gone too.
int ExcReset(ExcHandle *h, bool rebuild) {
  if (h->setFlags) std::memset(h->setFlags, 0, kExcSlots);
  if (h->values) std::memset(h->values, 0, kExcSlots * sizeof(LONG));
  std::free(h->change);
  h->change = nullptr;
  h->changeLength = 0;
  std::free(h->base);
  h->base = nullptr;
  h->baseLength = 0;
  return rebuild ? ExcBuildContext(h, 0) : 0;
}

namespace exc {

ExcHandle *ExcGetExclusive(const char *printerName) {
  WCHAR name[kNameChars] = {};
  if (!ApiConvertName(printerName, name, kNameChars)) return nullptr;
  // The zeroed memory is what lets FreeHandle clean up after a failure at any of the steps below.
  auto *h = static_cast<ExcHandle *>(GlobalAlloc(GPTR, sizeof(ExcHandle)));
  if (!h) return nullptr;
  // The first build passes bidi mode 1, while the later rebuilds in ExcReset pass 0.
  bool ok = OpenPrinterW(name, &h->printer, nullptr) && h->printer && ExcBuildContext(h, 1) == 0;
  if (ok) {
    h->slotCount = kExcSlots;
    h->setFlags = static_cast<BYTE *>(GlobalAlloc(GPTR, kExcSlots));
    h->values = static_cast<LONG *>(GlobalAlloc(GPTR, kExcSlots * sizeof(LONG)));
    ok = h->setFlags && h->values;
  }
  if (!ok) {
    FreeHandle(h);
    return nullptr;
  }
  // Only a complete handle joins the registry, so the failure path above has nothing to
  // unregister.
  h->nextLive = gLiveHandles;
  gLiveHandles = h;
  return h;
}

void ExcFreeExclusive(void *pointer) {
  ExcHandle *h = ExcLiveHandle(pointer);
  if (!h) return;
  // The handle leaves the list before its memory is freed, since ExcLiveHandle follows the
  // nextLive links of all listed handles.
  Unregister(h);
  FreeHandle(h);
}

int ExcHandleCount() {
  int n = 0;
  for (ExcHandle *h = gLiveHandles; h; h = h->nextLive) ++n;
  return n;
}

}  // namespace exc
