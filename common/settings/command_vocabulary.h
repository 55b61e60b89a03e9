// Look-ups in the command vocabulary of the application interface: settings
// by PJL name or by item, the option an option word names, whether an
// option is offered, and the data-file keyword that gives a setting its
// value texts. One vocabulary for every library, so it lives here.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct CmdSettingRow;
struct CmdOptionRow;
struct MdImKeyword;

// 1 when a row is answered for the mask: the masks share a bit and, for a
// listing row with a mapped condition, that condition holds.
int CmdRowAnswers(DriverContext *context, const CmdSettingRow *row, DWORD mask);
// The first row of that PJL name (a row without a name matches through its
// options' setting names), when it answers for the mask; else null.
// Names compare case-sensitively.
const CmdSettingRow *CmdFindSetting(DriverContext *context, LPCSTR name, DWORD mask);
// The first row of the item when its mask shares a bit with the mask.
const CmdSettingRow *CmdFindSettingByItem(WORD itemId, DWORD mask, DriverContext *context);
// The item through whose row an item without a row of its own is written,
// or 0.
WORD CmdAliasItem(WORD itemId);
// 1 when the option is offered in lists: never with flag 0x100, nor with
// flag 0x10 and no condition; otherwise when its condition holds.
int CmdOptionAllowed(DriverContext *context, const CmdSettingRow *row, const CmdOptionRow *option);
// Among the options carrying the word (for a row without a name, also the
// setting name) the first whose condition holds, else the first of them;
// null when none carries it.
const CmdOptionRow *CmdFindOption(DriverContext *context, const CmdSettingRow *row, LPCSTR name, LPCSTR word);
// The option's setting name for a row without a name, else the row's.
LPCSTR CmdOptionSettingName(const CmdSettingRow *row, const CmdOptionRow *option);
// The keyword node of an item: the first with the sub-id that has commands,
// else the last with the sub-id, else the item's first node; null when the
// data file has none.
const MdImKeyword *CmdFindKeywordNode(DriverContext *context, WORD itemId, WORD subId);
