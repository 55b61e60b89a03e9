// The state that the application interface keeps beside a context it opened
// for one handle: which settings are available, the saved settings, the
// handle's last error and the chapter entry a list operation deletes. The
// interface allocates it zero-filled and the work area points to it.
#pragma once

#include <cstddef>

#include "plat/base.h"

// One related item of a setting row: disabled by the option's rule, and set
// by the option's second rule expression.
struct ApiAvailabilitySlot {
  DWORD disabled;
  DWORD flagged;
};
static_assert(sizeof(ApiAvailabilitySlot) == 8);
constexpr int API_AVAILABILITY_SLOTS = 8;  // slots per setting row

struct ApiState {
  ApiAvailabilitySlot *Availability;  // owned; row n - 1 for setting id n, 8 slots a row
  BYTE *Snapshot;                     // owned; a copy of the whole settings buffer
  DWORD LastError;
  DWORD ChapterDeleteIndex;
};
static_assert(offsetof(ApiState, Snapshot) == 8);
static_assert(offsetof(ApiState, LastError) == 16);
static_assert(offsetof(ApiState, ChapterDeleteIndex) == 20);
static_assert(sizeof(ApiState) == 24);
