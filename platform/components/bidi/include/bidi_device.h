// The scripted device behind the bidirectional-communication library.
//
// The device is described by a text file of the machine (BIDI_DEVICE_FILE),
// read at each open, one statement a line ('#' starts a comment):
//   model <name>                 the model name the device reports
//   supported <0|1>              whether it speaks bidi (default 1)
//   tray <code> <paper> <media> <attributes>   one installed tray
//   option <code>                one installed option
//   memory <bytes>               kind 11
//   memorytype <n>               property 258
//   system <text>                kind 8 (system version)
//   emulation <text>             property 2
//   other <text>                 property 259
//   raw <kind> <count> <hex>     kind delivered as exactly these bytes,
//                                with this entry count (-1: a failure)
// Numbers are decimal. Texts are delivered as bytes with a terminator.
//
// Failure switches of component "kt4man64" (also for ktoman32.dll):
// "load" (the library refuses to load), "export" (the export fills no
// table), "open", "unsupported", "model", "request", "request102" (a
// failed request whose error is ERROR_SEM_IS_SET), "property" (the
// property request), "data<kind>" and "property<id>" (those reads fail),
// "deny<id>" (the size query of that property fails with
// ERROR_ACCESS_DENIED but still reports the size),
// and "error5", "error10", "error14", "error56" (the last error every
// failure leaves; else ERROR_GEN_FAILURE).
#pragma once

#include <cstdint>

constexpr char16_t BIDI_DEVICE_FILE[] = u"C:\\ProgramData\\TAVEN\\BidiDevice.txt";
constexpr char BIDI_DEVICE_COMPONENT[] = "kt4man64";

// Counts of the machine (every process adds to them), kept in a file
// beside the description as these four 32-bit numbers.
constexpr char16_t BIDI_DEVICE_COUNTS_FILE[] = u"C:\\ProgramData\\TAVEN\\BidiDevice.counts";
struct BidiDeviceCounts {
  uint32_t binds;     // tables filled by the export: one per load of a query or probe
  uint32_t opens;     // device handles handed out
  uint32_t closes;    // device handles given back
  uint32_t requests;  // requests and property requests
};
