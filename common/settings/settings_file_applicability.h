// Whether a shipped settings file applies to this printer: its "disable"
// section names drivers it must not serve, its "condition" section states
// conditions on the current settings by option names of the condition
// keyword of the data file, and a watermark filter keeps files that switch
// the watermark on away from drivers without the watermark user interface.
// An accepted file is appended to the printer's preset list.
#pragma once

#include "plat/base.h"

struct DriverContext;

// Capacity of a condition name in bytes, terminator included.
constexpr int kCondNameCapacity = 260;

// Flag of PresetListAddFile: add the file only when it passes all tests.
constexpr DWORD PRESET_ADD_CHECKED = 0x40;

// True unless section "disable" holds a nonzero number under the driver name.
BOOL RstFileEnabledForDriver(LPCWSTR file, DriverContext *context);

// 1 when every condition group of the file holds (or it states none, or the
// model has no condition keyword); 0 otherwise.
DWORD RstConditionsHold(LPCWSTR file, DriverContext *context);

// Reads one term of a condition line: blanks, an optional '!', the name (up
// to a blank, tab, '|' or '&'; at most kCondNameCapacity - 1 bytes kept),
// blanks and the connector when there is one. Returns the number of
// characters consumed, 0 when an argument is missing. negate is 1 for '!',
// andFlag is 1 only when the connector is '&'. A term is followed by a
// connector exactly when the last consumed character is '&' or '|'.
int CondLineNextTerm(const char *line, char *name, int *negate, int *andFlag);

// True when the file may be offered with the current watermark setting:
// always when the watermark user interface is off; otherwise when the file
// ("rsr": the printer's section, "rsd": the language section; extension
// compared case-sensitively) does not switch the watermark on. False for any
// other extension or no file.
BOOL RstFileWatermarkOff(LPCWSTR file, DriverContext *context);

// Appends the file to the printer's preset list in the context's driver INI
// (an empty name becomes "NoName"); with PRESET_ADD_CHECKED only a file that
// passes the three tests above. The list is the one of the context's own
// driver INI path, which driverIni names. Always 1.
int PresetListAddFile(LPCWSTR driverIni, LPCWSTR file, LPCWSTR name, LPCWSTR comment, DWORD flags,
                      DriverContext *context);
