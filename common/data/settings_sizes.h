// Sizes of the devmode and the settings buffer as this platform reports
// them. Callers ask these instead of using literals, since the Windows 9x
// platform has a shorter public and a longer private part.
#pragma once

#include <cstdint>

uint16_t DmPublicSize();
uint16_t DmPrivateSize();
uint16_t DmTotalSize();
uint16_t DmSection2Size();
uint16_t DmSection3Size();
uint16_t DmSettingsBufferSize();
