// The values that an option of the application interface's command
// vocabulary offers under the current settings and administrator locks,
// looked up by item id. The settings core asks it too (whether sorting can
// be chosen), so it lives in the settings library.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct CmdCondTerm;
struct CmdSettingRow;
struct CmdOptionRow;

// A condition list against the current item values: 1 holds, 0 fails. An
// empty list holds.
int CmdCondHolds(DriverContext *context, const CmdCondTerm *terms);
// The same with each term's item moved from the device-option range of the
// listing to its own item; terms outside those ranges are passed over.
int CmdCondHoldsMapped(DriverContext *context, const CmdCondTerm *terms);

// The first row of the item (rows without an item are passed over), when
// its use mask shares a bit with the mask and, for listing rows with a
// mapped condition, that condition holds; else null.
const CmdSettingRow *OptFindRowByItem(DriverContext *context, WORD itemId, DWORD mask);
// 1 when the option's condition holds and the N-up lock lets it through.
int OptOptionAllowed(DriverContext *context, const CmdSettingRow *row, const CmdOptionRow *option);

// Results of the value lists.
constexpr int OPT_LIST_DONE = 0;       // copied, or nothing to list
constexpr int OPT_LIST_MORE_DATA = 1;  // no array or too small; the count is stored
constexpr int OPT_LIST_NO_MEMORY = -1;

// The values of the item's allowed options in table order, or the single
// locked value of an administrator lock; with offFilter the options that
// switch the setting off are left out. *count is 0 first, then the number
// of values. capacity counts 32-bit slots.
int OptValueList(DriverContext *context, WORD itemId, DWORD capacity, LONG *values, DWORD *count, BOOL offFilter);
// Every allowed value, the switching-off options included.
int OptValueListAll(DriverContext *context, WORD itemId, DWORD capacity, LONG *values, DWORD *count);
// The words of the item's allowed options (rows found with mask 3), each
// with its NUL, closed by one more NUL. *needed is 0 for an empty list, else
// the whole size; 1 when the buffer is null or smaller.
int OptNameList(DriverContext *context, WORD itemId, DWORD size, LPSTR buffer, DWORD *needed);
