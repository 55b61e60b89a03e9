// The maker-common block of the devmode (bytes 228-348): shared with the
// maker's other drivers and programs, which read the capability record and
// may hand the driver a request (the member record).
#pragma once

#include "plat/base.h"

struct DriverContext;

// Member-record commands.
constexpr BYTE QCOM_CMD_DEFAULTS = 2;
constexpr BYTE QCOM_CMD_DEVICE = 3;
constexpr BYTE QCOM_CMD_DEFAULTS_AND_DEVICE = 4;
constexpr BYTE QCOM_VALID = 1;
constexpr BYTE QCOM_VERSION = 5;
constexpr size_t QCOM_RECORD_SIZE = 32;

// The block at defaults: the three names, the mark and the version, empty
// records.
void DmFillCommonBlock(DriverContext *context);
// Carries out a valid request of the devmode being merged (a settings
// buffer of the driver's shape); 1 done or nothing to do, 0 out of memory or
// a failed device refresh.
int DmImportCommonBlock(DriverContext *context, BYTE *devmode);
// The capability record of the context's settings, and an empty request.
// The record last built is kept per process: a context in the same state
// gets it while nothing its building read has changed.
int DmExportCommonBlock(DriverContext *context);
// How many records were answered from the kept one (tests); forgetting it.
DWORD CommonBlockRecordsKept();
void CommonBlockRecordForget();

// Writes an item of the block's list and answers its bit, else 0.
DWORD CommonBlockSetItem(DriverContext *context, WORD itemId, LONG value);
// Runs the rules of the listed items whose bit is set, in list order.
void CommonBlockRunRules(DriverContext *context, DWORD changeMask);
// The allowed option values of a single-choice item: their count (and the
// values in option order when out is given), or -1.
LONG CommonBlockListValues(DriverContext *context, WORD *out, WORD itemId);
LONG CommonBlockListOutputTrays(DriverContext *context, WORD *out);
