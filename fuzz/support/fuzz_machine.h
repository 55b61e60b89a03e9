// The simulated machine of a fuzz target: one temporary root for the whole
// process (removed at exit) with the model driver, a printer of it and the
// maker's components installed, and helpers to hand input bytes to the
// library as files of that machine.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plat/base.h"

struct DriverContext;

namespace vornfuzz {

// Sets the machine up on first use; aborts when it cannot, so that a broken
// set-up is never taken for a quiet target.
void MachineSetUp();
// The ANSI code page VORN_FUZZ_ACP names for the whole run (the machine's
// own, 1252, when it is not set); aborts when it cannot be set.
void CodePageFromEnvironment();
// What the application interface needs beyond the machine: the printer-
// interface library the spooler asks for a devmode, and its work folder.
void ApiSetUp();
// A context (open mode 0) on the model printer, built once.
DriverContext *ModelContext();
// Writes bytes to a Windows path of the machine; false on failure.
bool PutFile(LPCWSTR path, const uint8_t *data, size_t size);
// A scratch folder of the machine for input files.
inline constexpr char16_t kScratch[] = u"C:\\fuzz";

// Stops the run where a property of the target does not hold.
inline void Check(bool ok) {
  if (!ok) std::abort();
}

// Splits the first byte off as a selector.
inline uint8_t TakeByte(const uint8_t *&data, size_t &size) {
  if (size == 0) return 0;
  --size;
  return *data++;
}

}  // namespace vornfuzz
