// A store pass sets a few dozen keys of the driver INI, and every single
// write replaces the whole file. The pass holds a PersistStoreBatch: the
// keys it sets on this thread are collected and written with one replace of
// the file per section, in the order the pass set them, when the pass
// flushes (before it does anything else with the files).
#pragma once

#include <memory>

#include "plat/base.h"

struct PersistCounters;

class PersistStoreBatch {
 public:
  // Joins the batch already open on this thread.
  explicit PersistStoreBatch(PersistCounters *counters);
  // Writes what is still held (its result is then lost: flush first).
  ~PersistStoreBatch();
  PersistStoreBatch(const PersistStoreBatch &) = delete;
  PersistStoreBatch &operator=(const PersistStoreBatch &) = delete;
  // Writes what is held; false when a write failed. A joined batch leaves
  // the writing to the one that opened it.
  bool Flush();

 private:
  std::unique_ptr<struct StoreBatch> own_;
};

// Takes one key for the batch open on this thread; false when there is
// none (or the section cannot be used), and the caller writes it itself.
bool PersistStoreBatchAdd(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR file);
