// The exclusion handle of the PJL command family and the routines behind
// its exports: the "@PJL SET" line grammar, applying a line to the handle's
// slots and context, writing the handle back as a block and the change
// list between blocks. Callers hold the interface lock.
#pragma once

#include <cstddef>

#include "plat/base.h"

struct DriverContext;
struct CmdSettingRow;
struct CmdOptionRow;

constexpr int kExcSlots = 744;
constexpr WORD kExcLastRealItem = 742;  // 743 and 744 live only in the handle
constexpr WORD kExcPunchHoleSlot = 743;
constexpr int kExcTokenBytes = 272;     // a name or value token with its NUL

struct ExcHandle {
  DriverContext *context;
  HANDLE printer;
  LONG slotCount;
  BYTE *setFlags;  // slot n - 1 set when item n was set by a line
  LONG *values;
  LONG baseLength;  // with the NUL; 0 when there is none
  char *base;
  LONG changeLength;
  char *change;
  ExcHandle *nextLive;  // the registry of issued handles
};

// --- Text under construction: 4096 zeroed bytes, growing by 4096 ------------
struct ExcText {
  char *data = nullptr;
  size_t length = 0;  // without the NUL
  size_t capacity = 0;
  bool failed = false;  // memory ran out; the text is incomplete
};
bool ExcTextAppend(ExcText *text, const char *bytes, size_t length);
bool ExcTextAppendText(ExcText *text, const char *bytes);
void ExcTextFree(ExcText *text);

// --- Lines --------------------------------------------------------------------
// The length of the first line with its CR LF (leading blanks counted); 0
// for a null argument or blanks only; -1 for a line that breaks the grammar,
// a token over 271 characters included. name and value take 272 bytes.
int CmdParsePjlSet(const char *text, char *name, char *value);
// Appends "@PJL SET " name " = " value " \r\n".
bool CmdAppendLine(ExcText *text, const char *name, const char *value);
// The value of the block's first line with that name; empty (false) when
// none, or when a line before it does not parse.
bool CmdFindValue(const char *block, const char *name, char *value);

// --- Slots ----------------------------------------------------------------------
bool ExcSlotSet(const ExcHandle *h, DWORD item);
LONG ExcSlotValue(const ExcHandle *h, DWORD item);
void ExcSlotMark(ExcHandle *h, DWORD item, LONG value);

// --- Applying -----------------------------------------------------------------
int CmdRowEnabled(const ExcHandle *h, const CmdSettingRow *row);
// 0, 2 (a punch-hole option) or 3 (a punch option); mode 0 without rules,
// mode 1 with them.
int CmdApplyLine(ExcHandle *h, const CmdSettingRow *row, const char *name, const char *valueText, int mode);
void CmdApplyValue(ExcHandle *h, DWORD item, LONG value, int mode);
void CmdRefreshValues(ExcHandle *h, bool punchStep);
void CmdRevalidate(DriverContext *context);

// --- Punch positions and hole kinds ---------------------------------------------
LONG CmdPunchTypeFor(const ExcHandle *h, LONG v);
LONG CmdHoleKindOf(const ExcHandle *h, LONG t);
LONG CmdPunchHoleValue(ExcHandle *h, const CmdSettingRow *row, const CmdOptionRow *option, int mode);
void CmdSyncPunchType(ExcHandle *h);
void CmdHoleFromPunch(ExcHandle *h);
// The forced-feed word for the finishing in force: 0 "SEF", 1 "LEF", 2 "ALL".
int CmdForceFeedIndex(DriverContext *context);
// 1 when the forced-feed step would write that word now.
int CmdForceFeedWord(DriverContext *context, int index);

// --- Blocks -------------------------------------------------------------------------
bool CmdBuildLines(ExcHandle *h, ExcText *out);
// 1 when the update may go on, 0 when a FORCEFEED update is refused.
int CmdForceFeedLine(ExcText *text, ExcHandle *h, const char *updateLine, bool append);
bool CmdDiffLines(const char *base, const char *current, const char *updateLine, ExcText *out);
bool CmdRewriteBase(ExcHandle *h, const char *base, const char *current, const char *updateLine, ExcText *out);
// 0, 1 (a change list was stored) or -1 (memory).
int CmdUpdateBlock(ExcHandle *h, const char *updateLine, int applyResult);

// --- Trials ---------------------------------------------------------------------
int CmdTryOption(ExcHandle *h, const CmdSettingRow *row, const CmdOptionRow *option, LONG value,
                 const char *valueText);
LONG CmdClampValue(DriverContext *context, const CmdSettingRow *row, LONG value);

// Copies ANSI text into `capacity` bytes, cut before a character of the
// code page that would not fit whole, terminated, the rest zero-filled.
void ExcCopyAnsiCut(const char *text, char *out, size_t capacity, UINT codePage);

// --- Handles ----------------------------------------------------------------------
// The handle when it was issued and not yet freed, else null.
ExcHandle *ExcLiveHandle(void *pointer);
int ExcBuildContext(ExcHandle *h, int bidiMode);
int ExcReset(ExcHandle *h, bool rebuild);
