// The command vocabulary of the application interface: the settings an
// application may name in "@PJL SET" lines, their option words, the
// conditions under which an option is offered and the item writes an option
// implies, with the small tables that go with them. Static data only; the
// application-interface code gives it its use.
#pragma once

#include <cstddef>
#include <cstdint>

struct DriverContext;

// One term of a condition or an action list. Terms form chains through
// `next`; chains share their tails where the term lists do. In a condition
// the term asks "item = value", in an action it writes the value.
struct CmdCondTerm {
  const CmdCondTerm *next;  // null ends the chain
  uint32_t linkFlags;       // 0 in every term of the model: any term holding will do
  uint16_t item;
  uint16_t reserved;
  int32_t value;
  uint32_t reserved2;
};
static_assert(sizeof(CmdCondTerm) == 24);
static_assert(offsetof(CmdCondTerm, linkFlags) == 8);
static_assert(offsetof(CmdCondTerm, item) == 12);
static_assert(offsetof(CmdCondTerm, value) == 16);

// Option flags.
enum : uint64_t {
  kCmdOptionOff = 0x1,        // the option that switches the setting off
  kCmdOptionVariant = 0x10,   // offered only under its condition
  kCmdOptionHidden = 0x100,   // never offered in lists (set together with 0x10)
};

struct CmdOptionRow {
  uint64_t flags;                   // kCmdOption*
  int64_t value;                    // the item value the word stands for
  const char *word;                 // ANSI option word
  const char *settingName;          // setting name for rows without one; null here
  const CmdCondTerm *actions;       // item writes the option implies, or null
  const CmdCondTerm *condition;     // null: always holds
  const char *const *extraLines;    // name/value pairs after the line; null here
};
static_assert(sizeof(CmdOptionRow) == 56);
static_assert(offsetof(CmdOptionRow, value) == 8);
static_assert(offsetof(CmdOptionRow, word) == 16);
static_assert(offsetof(CmdOptionRow, actions) == 32);
static_assert(offsetof(CmdOptionRow, condition) == 40);

// A counted list of options.
struct CmdOptionList {
  int64_t count;
  const CmdOptionRow *rows;
};
static_assert(sizeof(CmdOptionList) == 16);

// Setting flags.
enum : uint64_t {
  kCmdSettingOption = 0x1,      // value is one of the row's option words
  kCmdSettingDataFile = 0x2,    // value text through the data file's keyword
  kCmdSettingForceFeed = 0x100, // with kCmdSettingSpecial, item 0
  kCmdSettingPunch = 0x200,     // with kCmdSettingSpecial: punch position
  kCmdSettingPunchHole = 0x400, // with kCmdSettingSpecial: punch-hole kind
  kCmdSettingBinding = 0x800,   // with kCmdSettingSpecial
  kCmdSettingSpecial = 0x10000,
};

// Where a setting is used (mask).
enum : uint64_t {
  kCmdUseCommands = 1,  // command lines and command values
  kCmdUseListing = 2,   // option listing
  kCmdUsePrinter = 4,   // printer values
};

// Value kinds.
enum : uint64_t {
  kCmdKindWord = 1,
  kCmdKindTwoWords = 4,
  kCmdKindNumber = 8,
  kCmdKindText = 0x10,
  kCmdKindKeywordPair = 0x100,  // watermark list only
};

// One setting: nine 64-bit words.
struct CmdSettingRow {
  uint64_t item;                    // item id, 0 for none
  uint64_t subId;                   // keyword node of the item; 0 in every row
  uint64_t flags;                   // kCmdSetting*
  uint64_t mask;                    // kCmdUse*
  uint64_t kind;                    // kCmdKind*
  const char *name;                 // the PJL name
  const CmdCondTerm *rowList;       // printer-value condition / pre-actions, or null
  const CmdOptionList *options;     // null for none
  const CmdCondTerm *condition;     // mapped listing condition; null here
};
static_assert(sizeof(CmdSettingRow) == 72);
static_assert(offsetof(CmdSettingRow, flags) == 16);
static_assert(offsetof(CmdSettingRow, mask) == 24);
static_assert(offsetof(CmdSettingRow, kind) == 32);
static_assert(offsetof(CmdSettingRow, name) == 40);
static_assert(offsetof(CmdSettingRow, rowList) == 48);
static_assert(offsetof(CmdSettingRow, options) == 56);
static_assert(offsetof(CmdSettingRow, condition) == 64);

struct CmdSettingTable {
  int64_t count;
  const CmdSettingRow *rows;
};
static_assert(sizeof(CmdSettingTable) == 16);

struct CmdItemList {
  int64_t count;
  const uint16_t *items;
};
static_assert(sizeof(CmdItemList) == 16);

// An item without a row of its own and the item whose row writes it.
struct CmdAliasRow {
  uint16_t item;
  uint16_t target;
};
static_assert(sizeof(CmdAliasRow) == 4);

struct CmdAliasTable {
  int64_t count;
  const CmdAliasRow *rows;
};
static_assert(sizeof(CmdAliasTable) == 16);

// Watermark kinds of a list row.
enum : uint32_t {
  kCmdWatermarkText = 0,
  kCmdWatermarkImage = 1,
  kCmdWatermarkBoth = 0x10,
};

struct CmdWatermarkListRow {
  uint32_t kindMask;   // kCmdWatermark*
  uint32_t skipRows;   // rows to skip when the value is off
  uint32_t valueKind;  // kCmdKind*
  uint32_t item;       // 0 for the keyword pair
};
static_assert(sizeof(CmdWatermarkListRow) == 16);
static_assert(offsetof(CmdWatermarkListRow, item) == 12);

struct CmdWatermarkListTable {
  int64_t count;
  const CmdWatermarkListRow *rows;
};
static_assert(sizeof(CmdWatermarkListTable) == 16);

// {hole kind, punch-type base} and {binding kind, duplex-type base}.
struct CmdKindBaseRow {
  int32_t kind;
  int32_t base;
};
static_assert(sizeof(CmdKindBaseRow) == 8);

struct CmdKindBaseTable {
  int64_t count;
  const CmdKindBaseRow *rows;
};
static_assert(sizeof(CmdKindBaseTable) == 16);

// The 48 settings; the context is not consulted by this model.
CmdSettingTable CmdGetSettingTable(const DriverContext *context);
// Items every base block must set.
CmdItemList CmdGetRequiredSettings();
CmdAliasTable CmdGetSettingAliasTable();
CmdWatermarkListTable CmdGetWatermarkListTable();
// "WMKORDER" (0), "PAPER" (1); null for any other n.
const char *CmdWatermarkKeyword(int n);
// "SEF" (0), "LEF" (1), "ALL" (2); null for any other n.
const char *CmdForcedFeedWord(int n);
CmdKindBaseTable CmdGetPunchHoleTable();
CmdKindBaseTable CmdGetBindingTable();
