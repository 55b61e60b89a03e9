// What the job-control plug-in offers to tests besides its two entries: the
// values it keeps, preset or read back by kind, counts of the calls it
// received and a log of its command calls. Failure switches of component
// "TVNJC64": "interface" (no interface of any version), "open" (connections refused), "capability"
// (values not readable), "get" and "set" (transfers fail), "fill" (a fetch
// fills the whole buffer without a terminator), "transform" (transforms
// refused).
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
  // The transform interface (version 642).
  uint32_t transformInterfaces;
  uint32_t transformDisposed;
  uint32_t transformOpens;
  uint32_t transformCloses;
  char transformKinds[16];  // the kind of each open, as digits in order
  uint32_t parameterCode;   // of the last SetParameters
  uint32_t parameterSize;
  char16_t firstParameter[64];  // the texts a code-256 pair points at
  char16_t secondParameter[64];
};

// Answers a plug-in may lie in (0: tell the truth): the size a value query
// reports, a fetch that fills the whole buffer without a terminator, the
// output length a transform reports.
struct JcPluginLies {
  uint32_t needed;
  uint32_t fill;
  uint32_t transformed;
};

constexpr uint32_t kJcPluginNoValue = 0xFFFFFFFF;

extern "C" {
// Keeps a value of a kind as the plug-in would have stored it.
using JcPluginPutFn = void (*)(uint32_t kind, uint32_t format, const void *data, uint32_t bytes);
// The kept value of a kind (its size in bytes, kJcPluginNoValue for none).
using JcPluginTakeFn = uint32_t (*)(uint32_t kind, uint32_t *format, void *data, uint32_t capacity);
using JcPluginCountsFn = void (*)(JcPluginCounts *counts);
using JcPluginResetCountsFn = void (*)();
using JcPluginSetLiesFn = void (*)(const JcPluginLies *lies);
// The interface version JCGetInterface answers (0: 0x205 again).
using JcPluginSetVersionFn = void (*)(uint32_t version);
// A property PropertyGet answers (present 0: none, error 1168).
using JcPluginSetPropertyFn = void (*)(uint32_t property, uint32_t value, uint32_t present);
// The calls of KindCommand, DataSet, ModeSet and PropertyGet with their
// arguments, "Name(a,b);" each, cleared with the counts; the log's length.
using JcPluginGetLogFn = uint32_t (*)(char *out, uint32_t capacity);
}
