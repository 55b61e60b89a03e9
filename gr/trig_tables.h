// The tables behind the text geometry, generated once into trig_tables.cpp.
#pragma once

#include <cstdint>

// T[i] = round(tan(i / 10 degrees) × 32767), i = 0..449.
extern const int16_t kGrTangentTable[450];
// S[k] = round(sin(k degrees) × 16384), k = 0..90, with S[21] = 5871.
extern const int32_t kGrSineTable[91];
