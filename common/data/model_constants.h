// The per-model record of 67 constants that every context copies: names of
// the model's files, devmode defaults, limits and version texts.
#pragma once

#include <cstdint>

struct DriverNameTable;

// One 64-bit slot: a number, a wide text, an ANSI text or a table pointer.
union ModelSlot {
  uint64_t value;
  const char16_t *text;
  const char *ansi;
  const DriverNameTable *driverNames;
};
static_assert(sizeof(ModelSlot) == 8);

constexpr int kModelSlotCount = 67;

struct ModelConstants {
  ModelSlot slot[kModelSlotCount];
};
static_assert(sizeof(ModelConstants) == 536);

// Slot numbers with a role the settings library reads by name.
enum : int {
  kMcSpecVersion = 0,
  kMcDriverVersion = 1,
  kMcSettingsIni = 2,         // "KT5AE170.ini"
  kMcOutputLibrary = 3,       // "Kt5ac124.dll"
  kMcFields = 4,
  kMcMaxCopies = 5,
  kMcLandscapeAngle = 8,
  kMcDefaultResolution = 9,
  kMcDefaultOrientation = 11, // 11-23: public field defaults
  kMcDefaultPaperSize = 12,
  kMcDefaultPaperLength = 13,
  kMcDefaultPaperWidth = 14,
  kMcDefaultScale = 15,
  kMcDefaultCopies = 16,
  kMcDefaultSource = 17,
  kMcDefaultPrintQuality = 18,
  kMcDefaultColor = 19,
  kMcDefaultDuplex = 20,
  kMcDefaultYResolution = 21,
  kMcDefaultTTOption = 22,
  kMcDefaultCollate = 23,
  kMcDefaultFormName = 24,    // "A4"
  kMcDefaultICMMethod = 25,   // 25-28
  kMcDefaultICMIntent = 26,
  kMcDefaultMediaType = 27,
  kMcDefaultDitherType = 28,
  kMcScaleMin = 29,           // 29-32: fallback ranges
  kMcScaleMax = 30,
  kMcCopiesMin = 31,
  kMcCopiesMax = 32,
  kMcModelId = 33,            // 0x76697270, "priv"
  kMcSettingsVersion = 35,    // 330
  kMcModelNumber = 36,        // 106
  kMcDriverType = 37,
  kMcVornVer = 45,
  kMcCdcVersion = 47,         // "01.00"
  kMcQpjlVersion = 48,        // "01.00"
  kMcDriverNameFallback = 49, // "US"
  kMcEmptyAnsi1 = 50,
  kMcDefaultsIni = 51,        // "KT5AE172.ini"
  kMcAuxLibrary = 52,         // "KT00C140.dll"
  kMcApiLibrary = 53,         // "KT5AE140.DLL"
  kMcResourceLibrary = 55,    // "QL730d64.dll"
  kMcEmptyAnsi2 = 56,
  kMcDriverVersionText = 57,  // "7.66"
  kMcSettingsFileVersion = 58,
  kMcUserPaperMinWidth = 59,  // 59-62 in 1/1200 inch
  kMcUserPaperMaxWidth = 60,
  kMcUserPaperMinLength = 61,
  kMcUserPaperMaxLength = 62,
  kMcInstallIni = 63,         // "KTINST.INI"
  kMcDriverNameTable = 64,
  kMcLastSlot = 66,           // bit 0 of its low word: the help is HTML help
};

// The model's constants (read-only; contexts copy them).
extern const ModelConstants kModelConstants;
