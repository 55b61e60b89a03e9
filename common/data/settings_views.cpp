// Views into a context's settings buffer.
#include "data/settings_views.h"

#include <cstring>

#include "data/settings_layout.h"
#include "settings/driver_context.h"

namespace {
constexpr uint16_t kDmSizeOffset = 68;  // dmSize of the public part

// The base words lie at odd offsets such as 363 and 365, so the two bytes are copied out rather
// than read through a 16-bit pointer, which would be misaligned.
uint16_t Word(const uint8_t *buffer, uint16_t offset) {
  uint16_t w;
  std::memcpy(&w, buffer + offset, sizeof(w));
  return w;
}

// Header words must be filled in before a view is taken: on a zeroed buffer the word is 0 and the
// result is the buffer's start, not null.
uint8_t *At(DriverContext *context, uint16_t wordOffset) {
  uint8_t *buffer = DmGetBuffer(context);
  return buffer ? buffer + Word(buffer, wordOffset) : nullptr;
}
}  // namespace

uint8_t *DmGetBuffer(DriverContext *context) { return context ? context->settings : nullptr; }
uint8_t *DmGetPrivatePart(DriverContext *context) { return At(context, kDmSizeOffset); }
uint8_t *DmGetPrivateBytes(DriverContext *context) { return DmGetPrivatePart(context); }
uint8_t *DmGetSection2(DriverContext *context) { return At(context, kArea2BaseWordOffset); }
uint8_t *DmGetSection3(DriverContext *context) { return At(context, kArea3BaseWordOffset); }
