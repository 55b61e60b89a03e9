// One load pass reads a hundred and more values of the printer's data key
// and keys of the driver INI. The pass holds a PersistSnapshotScope: the
// data key and each INI section are then fetched once, with one spooler or
// profile call, and the reads of the pass on this thread are answered from
// that copy exactly as the single-value calls would answer them. The copy is
// fetched again as soon as this process has written anything through the
// platform (a pass that writes back what it found), and dropped when the
// pass ends, unless the pass keeps it for the next one (PersistKept).
#pragma once

#include <cstdint>

#include "plat/base.h"

struct PersistCounters;
struct PersistKept;
struct PRINTER_ENUM_VALUESW;

class PersistSnapshotScope {
 public:
  // Joins the scope already open on this thread for the same printer.
  // With `kept`, the snapshot a former pass left there is used again while
  // everything it read is unchanged (files of this or another process, this
  // process's writes), else a new one is made there; it stays there after
  // the pass, for the next one.
  PersistSnapshotScope(HANDLE printer, PersistCounters *counters, PersistKept **kept = nullptr);
  ~PersistSnapshotScope();
  PersistSnapshotScope(const PersistSnapshotScope &) = delete;
  PersistSnapshotScope &operator=(const PersistSnapshotScope &) = delete;

 private:
  struct Snapshot *own_ = nullptr;
  struct Snapshot *outer_ = nullptr;
  bool kept_ = false;
};

void PersistKeptFree(PersistKept *kept);

// A pass's INI path held in the caller's buffer, unchanged for as long as
// this object lives: asks that name that buffer are matched to their
// section by its address after the first, not by the whole path each time.
class PersistSnapshotFixedPath {
 public:
  PersistSnapshotFixedPath(HANDLE printer, LPCWSTR path);
  ~PersistSnapshotFixedPath();
  PersistSnapshotFixedPath(const PersistSnapshotFixedPath &) = delete;
  PersistSnapshotFixedPath &operator=(const PersistSnapshotFixedPath &) = delete;

 private:
  struct Snapshot *snapshot_ = nullptr;
  LPCWSTR previousPath_ = nullptr;
  uint64_t previousMark_ = 0;
};

struct DriverContext;
// The driver INI path of a pass (PersistDriverIniPath): in a pass that keeps
// its copy, the path worked out by a former pass while nothing it read has
// changed.
void PersistSnapshotDriverIniPath(HANDLE printer, DriverContext *context, LPWSTR destination260);

// GetPrinterDataW of the key "PrinterDriverData" answered from the pass:
// true with the call's result in rc, false when the caller must call.
bool PersistSnapshotPrinterData(HANDLE printer, LPCWSTR name, DWORD *type, void *data, DWORD size, DWORD *needed,
                                DWORD &rc);
// The same value as the listed record (null: the key has no such value);
// false when the caller must call.
bool PersistSnapshotPrinterValue(HANDLE printer, LPCWSTR name, const PRINTER_ENUM_VALUESW **value);
// GetPrivateProfileStringW of one key answered from the pass (the section
// already cleaned): true with the length in `length`. With `absent`, a key
// the section lacks is only reported there (the buffer is left alone and
// the default not used), as a caller that knows its default's outcome asks.
bool PersistSnapshotProfileString(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                                  LPCWSTR file, DWORD &length, bool *absent = nullptr);
