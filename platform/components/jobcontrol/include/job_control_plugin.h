// What the job-control plug-in offers to tests besides its two entries: the
// values it keeps, preset or read back by kind, and counts of the calls it
// received. Failure switches of component "TVNJC64": "interface" (no
// interface of any version), "open" (connections refused), "capability"
// (values not readable), "get" and "set" (transfers fail), "fill" (a fetch
// fills the whole buffer without a terminator).
#pragma once

#include <cstdint>

struct JcPluginCounts {
  uint32_t interfaces;  // handed out by JCGetInterface
  uint32_t disposed;    // given back through JCDisposeInterface
  uint32_t opens;       // connections opened
  uint32_t closes;
  uint32_t gets;        // calls of the get entry
  uint32_t sets;
  uint32_t lastVersion;  // the version asked last
  char16_t lastPrinter[64];  // printer name of the last open
};

constexpr uint32_t kJcPluginNoValue = 0xFFFFFFFF;

extern "C" {
// Keeps a value of a kind as the plug-in would have stored it.
using JcPluginPutFn = void (*)(uint32_t kind, uint32_t format, const void *data, uint32_t bytes);
// The kept value of a kind (its size in bytes, kJcPluginNoValue for none).
using JcPluginTakeFn = uint32_t (*)(uint32_t kind, uint32_t *format, void *data, uint32_t capacity);
using JcPluginCountsFn = void (*)(JcPluginCounts *counts);
}
