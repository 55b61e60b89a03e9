// Drawing entry points that the library answers as refused until their
// drawing lands: the engine then falls back or fails the call.
#include "driver_entry.h"

namespace {

constexpr ULONG kDdiError = 0xFFFFFFFF;

ULONG_PTR Refuse() { return FALSE; }
ULONG_PTR RefusePath() { return kDdiError; }

// Path calls (stroke, fill, stroke and fill) tell a hard failure apart.
bool IsPathCall(ULONG index) { return index == 14 || index == 15 || index == 16; }

}  // namespace

namespace grpending {

PFN Entry(ULONG engineIndex) {
  return IsPathCall(engineIndex) ? reinterpret_cast<PFN>(RefusePath) : reinterpret_cast<PFN>(Refuse);
}

}  // namespace grpending
