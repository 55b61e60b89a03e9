// Language codes: the driver's language ids, their two-letter codes (the
// names of language sections and of the language resource library) and the
// Windows language ids they stand for. "us" wherever a lookup fails.
#pragma once

#include "plat/base.h"

struct DriverContext;

struct LanguageRow {
  WORD id;          // driver language id (qdmLanguageID); 0xFFFF ends the table
  WORD primaryLang; // Windows primary language id
  WORD subLang;     // Windows sublanguage id, 0 = any
  LPCWSTR code;     // two-letter code
};

constexpr WORD LANGUAGE_TABLE_END = 0xFFFF;
constexpr WORD LANGUAGE_ID_US = 1;

const LanguageRow *CfgGetLanguageTable();

LPCWSTR LanguageCodeOfId(DWORD languageId);
WORD LanguageIdFromCode(LPCWSTR code);
LPCWSTR LanguageCodeCanonical(LPCWSTR code);
// Primary language id of the row for the low byte of the id, 0 when absent;
// the sublanguage (when nonzero) through the optional out-parameter.
WORD LanguageToWindowsLangId(DWORD languageId, WORD *subLang);
BOOL LanguageIdKnown(DWORD languageId);

// The two characters before a file name's extension, as a language.
WORD FileNameLanguageId(LPCWSTR fileName);
LPCWSTR FileNameLanguageCode(LPCWSTR fileName);

// Context questions over qdmLanguageID (169) and the printer's help file.
BOOL LanguageIdInList(DriverContext *context);
LPCWSTR GetLanguageCodeCore(DriverContext *context);
// The settings language of the context (the same code).
LPCWSTR SettingsLangCode(DriverContext *context);

// The language of the printer's help file (printer data "HelpFileName"):
// 1 / "us" when the value cannot be read.
WORD HelpFileLanguageId(DriverContext *context);
LPCWSTR HelpFileLanguageCode(DriverContext *context);
