// Views into a context's settings buffer: the whole buffer, the private
// devmode part and the starts of item areas 2 and 3, as the buffer's own
// header words place them. Null when the context has no buffer.
#pragma once

#include <cstdint>

struct DriverContext;

uint8_t *DmGetBuffer(DriverContext *context);
uint8_t *DmGetPrivatePart(DriverContext *context);   // buffer + dmSize
uint8_t *DmGetPrivateBytes(DriverContext *context);  // the same bytes
uint8_t *DmGetSection2(DriverContext *context);      // buffer + word at 363
uint8_t *DmGetSection3(DriverContext *context);      // buffer + word at 365
