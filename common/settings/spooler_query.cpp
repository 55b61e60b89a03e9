/*
 * Asks the spooler about a printer and its driver, and builds directory paths from the answers.
 * Queries go through one routine that tries a fixed-size block and asks again with the reported
 * size if that was too small. Printer facts are kept per context in its work area, where the first
 * value recorded stays. The last driver record is kept for the whole process under a mutex, in a
 * form free of addresses, and is given out again only while its change stamps still hold.
 * Information blocks come from GlobalAlloc and belong to the caller.
 */
#include "settings/spooler_query.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "plat/change_stamps.h"
#include "plat/files.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/driver_context.h"
#include "settings/work_area.h"

namespace {

constexpr DWORD kAttributeEnableBidi = 0x800;
// Zero is left for a server state that is not known yet, so both answers are non-zero.
constexpr DWORD kServerYes = 1;
constexpr DWORD kServerNo = 2;
// Begins with a backslash because it is appended to the system directory, and ends with one like
// the directory cut from a driver path.
constexpr char16_t kFallbackDriverDir[] = u"\\spool\\drivers\\w32x86\\2\\";

size_t WideLength(LPCWSTR s) {
  size_t n = 0;
  while (s && s[n]) ++n;
  return n;
}

// Writes only into an empty destination, so a name once recorded stays. A longer source is cut to
// leave room for the terminator: with capacity 4, "ABCDE" becomes "ABC".
void CopyIfEmpty(WCHAR *destination, size_t capacity, LPCWSTR source) {
  if (destination[0] != 0 || source == nullptr) return;
  size_t n = 0;
  while (source[n] && n + 1 < capacity) {
    destination[n] = source[n];
    ++n;
  }
  destination[n] = 0;
}

using InfoQuery = BOOL (*)(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed);

// A first guess that holds the usual answer, so that one query does.
constexpr DWORD kFirstGuessBytes = 2048;

// Returns the first block when the answer fits. If 3000 bytes are needed, the 2048-byte try fails,
// reports 3000, and a second block of that size is filled. When even the first block can't be
// allocated, the size is asked for with no buffer.
void *AskSizesFirst(InfoQuery query, HANDLE printer, DWORD level) {
  DWORD needed = 0;
  if (auto *guess = static_cast<BYTE *>(GlobalAlloc(GPTR, kFirstGuessBytes))) {
    if (query(printer, level, guess, kFirstGuessBytes, &needed)) return guess;
    GlobalFree(guess);
    // Only a too-small buffer is worth a second try; any other error, or a needed size of 0, ends
    // the query.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed == 0) return nullptr;
  } else if (query(printer, level, nullptr, 0, &needed) || GetLastError() != ERROR_INSUFFICIENT_BUFFER ||
             needed == 0) {
    return nullptr;
  }
  auto *buffer = static_cast<BYTE *>(GlobalAlloc(GPTR, needed));
  if (buffer == nullptr) return nullptr;
  // The answer can have grown since the size was reported. That counts as a failure and is not
  // tried again.
  if (!query(printer, level, buffer, needed, &needed)) {
    GlobalFree(buffer);
    return nullptr;
  }
  return buffer;
}

BOOL QueryPrinter(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  return GetPrinterW(printer, level, buffer, size, needed);
}

// Gives GetPrinterDriverW the shape of InfoQuery; the null environment asks for the driver of the
// current one.
BOOL QueryDriver(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  return GetPrinterDriverW(printer, nullptr, level, buffer, size, needed);
}

WorkArea *Work(DriverContext *context) { return context ? context->work : nullptr; }

// The last driver record a creation asks for (the data file, the driver
// directory, the help file), kept with the recording of its read and given
// again, as a block of its own, for the same printer while nothing that
// read looked at has changed. The record's texts follow it in
// its block; its text fields are kept as offsets into the block (0: none).
struct KeptDriverInfo {
  std::string printer;
  std::vector<BYTE> block;
  plat::ChangeStampsHeld stamps;
};
// Guards gDriver, which all threads share.
std::mutex gDriverLock;
KeptDriverInfo gDriver;

// The text fields of the record (level 3): every pointer after cVersion.
constexpr size_t kFirstField = offsetof(DRIVER_INFO_3W, pName);
// The fields after cVersion are walked as an array of pointer-sized values, so this holds only
// while the record has nothing but pointers there.
constexpr size_t kTextFields = (sizeof(DRIVER_INFO_3W) - kFirstField) / sizeof(LPWSTR);
// A caller that asked for level 2 may be given a level 3 record, so the fields of both must lie at
// the same offsets.
static_assert(offsetof(DRIVER_INFO_2W, pName) == kFirstField &&
              offsetof(DRIVER_INFO_2W, pDriverPath) == offsetof(DRIVER_INFO_3W, pDriverPath) &&
              offsetof(DRIVER_INFO_2W, pDataFile) == offsetof(DRIVER_INFO_3W, pDataFile) &&
              offsetof(DRIVER_INFO_2W, pConfigFile) == offsetof(DRIVER_INFO_3W, pConfigFile));

// The reverse of the step in KeptDriverInfoPut: offset 80 in a block at address 4096 becomes 4176,
// while 0 stays a null pointer.
void FieldsToAddresses(BYTE *block) {
  for (size_t i = 0; i < kTextFields; ++i) {
    uintptr_t field;
    std::memcpy(&field, block + kFirstField + i * sizeof field, sizeof field);
    if (field != 0) field += reinterpret_cast<uintptr_t>(block);
    std::memcpy(block + kFirstField + i * sizeof field, &field, sizeof field);
  }
}

// Null means that the caller must ask the spooler: another printer, nothing kept, stamps that no
// longer hold, or no memory. The lock is held through the copy so that a store on another thread
// can't replace the block meanwhile.
void *KeptDriverInfoGet(const std::string &printer) {
  std::lock_guard<std::mutex> hold(gDriverLock);
  KeptDriverInfo &kept = gDriver;
  if (kept.printer != printer || kept.block.empty() || !plat::ChangeStampsReuse(kept.stamps.get())) return nullptr;
  auto *block = static_cast<BYTE *>(GlobalAlloc(GMEM_FIXED, kept.block.size()));  // written whole
  if (!block) return nullptr;
  std::memcpy(block, kept.block.data(), kept.block.size());
  FieldsToAddresses(block);
  return block;
}

void KeptDriverInfoPut(const std::string &printer, const void *info, plat::ChangeStamps *stamps) {
  // Takes over the stamps at once, so they are released on each early return below as well.
  plat::ChangeStampsHeld owned(stamps);
  // A read that looked at no file would vouch for nothing.
  if (!info || !stamps || plat::ChangeStampsFileCount(stamps) == 0) return;
  // The size of the whole allocation, which takes in the texts behind the record.
  const size_t size = GlobalSize(const_cast<void *>(info));
  if (size < sizeof(DRIVER_INFO_3W)) return;
  try {
    std::vector<BYTE> block(static_cast<const BYTE *>(info), static_cast<const BYTE *>(info) + size);
    // The offsets are taken against the record's own address.
    for (size_t i = 0; i < kTextFields; ++i) {
      uintptr_t field;
      std::memcpy(&field, block.data() + kFirstField + i * sizeof field, sizeof field);
      const uintptr_t base = reinterpret_cast<uintptr_t>(info);
      // A pointer outside the block can't be kept as an offset, so the record is given up. With
      // the block at 4096 and 2048 bytes long, 4176 becomes 80, but 9000 is refused. An address
      // equal to the base is refused too, as offset 0 stands for null.
      if (field != 0 && (field <= base || field - base >= size)) return;
      if (field != 0) field -= base;
      std::memcpy(block.data() + kFirstField + i * sizeof field, &field, sizeof field);
    }
    std::lock_guard<std::mutex> hold(gDriverLock);
    KeptDriverInfo &kept = gDriver;
    kept.printer = printer;
    kept.block = std::move(block);
    kept.stamps = std::move(owned);
  } catch (...) {
    // without memory nothing is kept
  }
}

}  // namespace

void *PrnGetPrinterInfo(HANDLE printer, DWORD level) { return AskSizesFirst(QueryPrinter, printer, level); }

// Levels other than 2 and 3, and handles without a key, go straight to the spooler. Otherwise a
// level 3 record is fetched between the start and stop of the stamps, so that they cover the files
// this read looks at.
void *PrnGetDriverInfo(HANDLE printer, DWORD level) {
  if (level != 2 && level != 3) return AskSizesFirst(QueryDriver, printer, level);
  const std::string key = plat::PrinterHandleKey(printer);
  if (key.empty()) return AskSizesFirst(QueryDriver, printer, level);
  // Level 3 begins with the whole of level 2: one record answers both.
  if (void *kept = KeptDriverInfoGet(key)) return kept;
  plat::ChangeStamps *stamps = plat::ChangeStampsStart();
  void *info = AskSizesFirst(QueryDriver, printer, 3);
  plat::ChangeStampsStop(stamps);
  // Must come after the stop; the stamps belong to the callee from here on and may not be used
  // again.
  KeptDriverInfoPut(key, info, stamps);
  // If level 3 failed, a caller that wanted level 2 still gets a query of its own level.
  return info || level == 3 ? info : AskSizesFirst(QueryDriver, printer, level);
}

void PrnCacheInfo2(const PRINTER_INFO_2W *info, DriverContext *context) {
  WorkArea *w = Work(context);
  if (info == nullptr || w == nullptr) return;
  if (w->serverState == 0) w->serverState = info->pServerName ? kServerYes : kServerNo;
  CopyIfEmpty(w->printerName, std::size(w->printerName), info->pPrinterName);
  CopyIfEmpty(w->driverName, std::size(w->driverName), info->pDriverName);
  if (!w->attributesKnown) {
    w->printerAttributes = info->Attributes;
    w->attributesKnown = 1;
  }
}

// One shared bit is enough: attributes 0x840 with mask 0x800 give TRUE. A failed query gives FALSE
// but leaves attributesKnown unset, so the next call asks again.
BOOL PrnTestAttribute(DWORD mask, DriverContext *context) {
  WorkArea *w = Work(context);
  if (w == nullptr) return FALSE;
  if (!w->attributesKnown) {
    auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(context->printer, 2));
    if (info == nullptr) return FALSE;
    PrnCacheInfo2(info, context);
    GlobalFree(info);
  }
  return (w->printerAttributes & mask) != 0 ? TRUE : FALSE;
}

BOOL PrnIsBidiEnabled(DriverContext *context) { return PrnTestAttribute(kAttributeEnableBidi, context); }

// Answers from the work area once the state is known; a failed query leaves it at 0, and the next
// call tries again.
BOOL PrnIsOnServer(DriverContext *context) {
  WorkArea *w = Work(context);
  if (w == nullptr) return FALSE;
  if (w->serverState != 0) return w->serverState == kServerYes;
  return PrnQueryServerState(context);
}

// Asks the spooler even when the state is known and answers from the fresh record. The cached
// state changes only if it was still 0.
BOOL PrnQueryServerState(DriverContext *context) {
  if (Work(context) == nullptr) return FALSE;
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(context->printer, 2));
  if (info == nullptr) return FALSE;
  PrnCacheInfo2(info, context);
  BOOL onServer = info->pServerName != nullptr ? TRUE : FALSE;
  GlobalFree(info);
  return onServer;
}

BOOL PrnIsOnServerFor(HANDLE printer) { return PrnQueryOnServer(printer); }

BOOL PrnQueryOnServer(HANDLE printer) {
  auto *info = static_cast<PRINTER_INFO_2W *>(PrnGetPrinterInfo(printer, 2));
  if (info == nullptr) return FALSE;
  BOOL onServer = info->pServerName != nullptr ? TRUE : FALSE;
  GlobalFree(info);
  return onServer;
}

// Cuts the driver path after its last backslash: "C:\drv\x.dll" gives "C:\drv\". An empty
// destination afterwards means that this failed, and the fallback under the system directory is
// built instead.
BOOL GetDriverDirectoryFor(HANDLE printer, LPWSTR destination) {
  if (destination == nullptr) return FALSE;
  destination[0] = 0;
  auto *info = static_cast<DRIVER_INFO_3W *>(PrnGetDriverInfo(printer, 3));
  if (info && info->pDriverPath) {
    // The driver path less its file name, keeping the backslash.
    size_t n = WideLength(info->pDriverPath);
    while (n > 0 && info->pDriverPath[n - 1] != u'\\') --n;
    // A length below MAX_PATH leaves room for the terminator.
    if (n > 0 && n < MAX_PATH) {
      std::memcpy(destination, info->pDriverPath, n * sizeof(WCHAR));
      destination[n] = 0;
    }
  }
  if (info) GlobalFree(info);
  if (destination[0] == 0) {
    UINT n = GetSystemDirectoryW(destination, MAX_PATH);
    size_t tail = WideLength(kFallbackDriverDir);
    // The tail has 24 characters, so a system directory of up to 235 fits in 260 with the
    // terminator. The same test catches a returned length that is larger than the buffer.
    if (n == 0 || n + tail + 1 > MAX_PATH) {
      destination[0] = 0;
      return FALSE;
    }
    std::memcpy(destination + n, kFallbackDriverDir, (tail + 1) * sizeof(WCHAR));
  }
  return TRUE;
}

// The capacity counts characters: a directory of 10 and a name of 5 need 17, with the backslash
// and the terminator. The backslash is added whatever the directory ends in, so pass one without
// it.
void JoinDirPath(LPWSTR destination, DWORD capacity, LPCWSTR directory, LPCWSTR name) {
  if (destination == nullptr || capacity == 0) return;
  destination[0] = 0;
  size_t dir = WideLength(directory), file = WideLength(name);
  if (dir == 0 || dir + 1 + file + 1 > capacity) return;
  std::memcpy(destination, directory, dir * sizeof(WCHAR));
  destination[dir] = u'\\';
  std::memcpy(destination + dir + 1, name, file * sizeof(WCHAR));
  destination[dir + 1 + file] = 0;
}

void JoinWindowsDirPath(LPWSTR destination, DWORD capacity, LPCWSTR name) {
  WCHAR windows[MAX_PATH] = {};
  UINT n = GetWindowsDirectoryW(windows, MAX_PATH);
  // A length of MAX_PATH or more means the buffer was too small; the emptied directory makes
  // JoinDirPath leave the destination empty.
  if (n == 0 || n >= MAX_PATH) windows[0] = 0;
  JoinDirPath(destination, capacity, windows, name);
}
