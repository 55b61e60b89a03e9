// Static tables of the model database besides the item table: named
// controls, option values, messages, pages with their controls, driver
// names, allowed values, indexed value lists, resolution codes, help topics.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/item_descriptor.h"

// Named controls: the QMD_ symbol names of items, controls and pages.
struct NamedControlRow {
  uint16_t itemId;   // bound item, 0 = none
  uint16_t symbol;
  uint32_t zero;
  const char *name;  // ANSI symbol name ("QMD_qdmJobBinder", "QMD_IDC_...")
};
static_assert(sizeof(NamedControlRow) == 16);

struct NamedControlTable {
  int16_t count;
  const NamedControlRow *rows;
};

// Option values: the named values of an item's control.
struct OptionValueRow {
  uint16_t itemId;
  uint16_t symbol;       // symbol of the item's control
  uint32_t valueIndex;   // lookups compare the low 16 bits
  uint64_t one;          // 1 in every row
  const char *name;      // ANSI value name ("QDMSTORAGE_PROOF" ...)
  int64_t value;
};
static_assert(sizeof(OptionValueRow) == 32);

struct OptionValueTable {
  int16_t count;
  const OptionValueRow *rows;
  // The first row of each option number (row + 1; 0 = no row holds it)
  // for option numbers below byOptionCount; null: rows are searched in order.
  const uint16_t *byOption;
  uint32_t byOptionCount;
};

// Alert messages.
struct MessageRow {
  uint16_t symbol;     // message symbol number
  uint16_t relatedId;  // related item or page id
  uint32_t zero;
  const char *name;    // ANSI message name ("QMD_ScaleIllegalMessage" ...)
  uint64_t zero2;
};
static_assert(sizeof(MessageRow) == 24);

struct MessageTable {
  int16_t count;
  const MessageRow *rows;
};

// One control of a page. The template binds Item to the static descriptor;
// the run-time fields are zero in the template.
struct ItemControl {
  int16_t Symbol;
  uint16_t ControlId;
  uint16_t Type;
  uint16_t AltControlId;
  uint16_t HelpId;
  uint16_t TipStringId;
  uint16_t NoteStringId;
  uint16_t BuddyId;
  uint16_t reserved1;
  uint16_t RefreshKind;
  uint32_t reserved2;
  const void *Node;               // the control's keyword (model image)
  const ItemDescriptor *Item;
  void *SavedWndProc;
  const uint16_t *TypeData;       // first word names the kind
  uint32_t CtlFlags;
  uint16_t CtlState;
  uint16_t reserved3;
  void *Window;
  uint32_t MarkBits;
  uint16_t LockStringId;
  uint16_t LockItem;
};
static_assert(offsetof(ItemControl, Node) == 24);
static_assert(offsetof(ItemControl, CtlFlags) == 56);
static_assert(sizeof(ItemControl) == 80);

// Page flags (low 16 bits select pages).
enum : uint32_t {
  kPageDocumentTab = 0x1,
  kPageDeviceTab = 0x2,
  kPageDialog = 0x4,
  kPageAdvancedDeviceTab = 0x8,
  kPagePresetEdit = 0x10,
  kPageQuality = 0x20,
  kPageSettingsOpen = 0x100,
  kPageSettingsSaveLoadDelete = 0x200,
  kPagePictureFile = 0x400,
  kPageOptionFileSave = 0x800,
  kPageOptionFile = 0x1000,
  kPageSettingsSave = 0x2000,
  kPageColorProfile = 0x4000,  // with kPagePictureFile: a colour-profile file
  kPageFolder = 0x8000,
};

struct PageRecord {
  uint16_t PageId;        // 1001-1065 or 4001-4035
  int16_t PageSymbol;
  uint32_t PageFlags;
  const char *PageName;   // "QMD_IDD_..."
  uint64_t PageHelpId;
  ItemControl *Controls;
  uint16_t reserved;
  int16_t ControlCount;
  void *PageWindow;       // run time
  uint32_t PageModal;     // run time
};
static_assert(offsetof(PageRecord, Controls) == 24);
static_assert(offsetof(PageRecord, ControlCount) == 34);
static_assert(sizeof(PageRecord) == 56);

struct PageTable {
  int16_t count;
  const PageRecord *rows;
};

// Names under which this driver is installed.
struct DriverNameRow {
  const char16_t *name;
  uint64_t reserved;
  uint32_t modelFlags;  // 0 in every row
};
static_assert(sizeof(DriverNameRow) == 24);

struct DriverNameTable {
  int16_t count;
  const DriverNameRow *rows;
};

// Allowed values of an item; the table ends with item id 0. The indexed
// value lists share the row form (item field 0xFFFF).
struct ValidValueRow {
  uint16_t itemId;
  uint16_t zero;
  uint32_t count;
  const int32_t *values;
};
static_assert(sizeof(ValidValueRow) == 16);

constexpr int kValidValueRowCount = 272;     // without the terminator
constexpr int kIndexedValueListCount = 14;   // terminator included

// Resolution codes; code 0 ends the table.
struct ResolutionCodeRow {
  uint16_t code;
  uint16_t xDpi;
  uint16_t yDpi;
};
static_assert(sizeof(ResolutionCodeRow) == 6);

// Help topics, ascending by id, ended by id 0.
struct HelpTopicRow {
  uint64_t helpId;
  const char16_t *path;
};
static_assert(sizeof(HelpTopicRow) == 16);

// The tables themselves (each in its own translation unit).
extern const NamedControlTable kNamedControlTable;
extern const OptionValueTable kOptionValueTable1;
extern const OptionValueTable kOptionValueTable2;
extern const MessageTable kMessageTable;
extern const PageTable kPageTable;
extern const DriverNameTable kDriverNameTable;
extern const HelpTopicRow kHelpTopicRows[];

// Accessors of the model database.
const ValidValueRow *CfgGetValueListTable();
const ResolutionCodeRow *CfgGetResolutionTable();
// The indexed value lists (rows 0-12, then the terminator); the row count,
// terminator included, goes to *count when given.
const ValidValueRow *CfgGetIndexedValueLists(int16_t *count);
