/*
 * Counts each query call atomically and answers 0, touching no settings.
 */
#include "exclude/bidi_stand_in.h"

#include <atomic>

namespace {
std::atomic<DWORD> gCalls{0};
}  // namespace

int BidiRefreshNoUi(DriverContext *context) {
  gCalls.fetch_add(1);
  return 0;
}

DWORD BidiRefreshNoUiCalls() { return gCalls.load(); }
