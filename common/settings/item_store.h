// The item store: every setting of a context is read and written here, by
// item id or through the context's own descriptor. Values are 64-bit: a
// number (32-bit pattern, zero-extended) or, for text and block types, the
// address of the item's bytes.
#pragma once

#include "plat/base.h"

struct DriverContext;
struct ItemRuntimeDescriptor;
struct NamedControlRow;
struct OptionValueRow;
struct MessageRow;
struct PageRecord;
struct ItemControl;

// Item ids the store itself looks at.
constexpr WORD kItemOrientation = 7;      // dmOrientation
constexpr WORD kItemScaleType = 87;       // qdmScaleType
constexpr WORD kItemScaleH = 89;          // qdmScaleH
constexpr WORD kItemScaleV = 90;          // qdmScaleV
constexpr WORD kItemNUPType = 92;         // qdmNUPType
constexpr WORD kItemDuplexType = 94;      // qdmDuplexType
constexpr WORD kItemPunchType = 120;      // qdmPunchType
constexpr WORD kItemStapleType = 121;     // qdmStapleType
constexpr WORD kItemDspUnit = 171;        // qdmDspUnit
constexpr WORD kItemJobBinder = 724;      // qdmJobBinder

// Change-group bits of a descriptor that a write raises in the change mask.
constexpr DWORD kItemChangeGroupMask = 0x11F0000;

// --- Lookups (null: nothing matched) ---------------------------------------

ItemRuntimeDescriptor *ItemFindDescriptor(DriverContext *context, WORD itemId);
ItemRuntimeDescriptor *ItemFindByControlId(DriverContext *context, WORD controlSymbol);
LPCWSTR ItemGetKeyName(DriverContext *context, WORD itemId);

const NamedControlRow *ControlFindById(WORD symbol);
const NamedControlRow *ControlFindByName(LPCSTR name);
const OptionValueRow *OptionValueFind(WORD itemId, WORD valueIndex);
const OptionValueRow *OptionValueFindByName(LPCSTR name);

// The message table; a null context means the template's.
int MessageCount(DriverContext *context);
const MessageRow *MessageAt(DriverContext *context, int index);
const MessageRow *MessageFindById(DriverContext *context, WORD symbol);
const MessageRow *MessageFindByName(DriverContext *context, LPCSTR name);

// Pages of the context's own page table (GroupFindByName: null = template).
PageRecord *GroupFind(DriverContext *context, WORD pageId);
const PageRecord *GroupFindByName(DriverContext *context, LPCSTR name);
const ItemControl *GroupOptionAt(const PageRecord *page, int index);
// A null page searches all pages in table order.
const ItemControl *GroupFindOptionByKey(DriverContext *context, const PageRecord *page, WORD controlId);
const ItemControl *GroupFindOptionById(DriverContext *context, const PageRecord *page, WORD symbol);
const ItemControl *GroupFindOptionByName(DriverContext *context, const PageRecord *page, LPCSTR name);

// --- Values ----------------------------------------------------------------

// Reads from the current settings; unknown items read 0.
ULONG_PTR ItemGetValue(DriverContext *context, WORD itemId, ItemRuntimeDescriptor **descriptor = nullptr);
ULONG_PTR ItemReadValue(DriverContext *context, const ItemRuntimeDescriptor *descriptor);
ULONG_PTR ItemGetBaseValue(DriverContext *context, WORD itemId);
ULONG_PTR ItemReadBaseValue(DriverContext *context, const ItemRuntimeDescriptor *descriptor);
ULONG_PTR ItemGetLockedValue(DriverContext *context, WORD itemId);
ULONG_PTR ItemReadLockedValue(DriverContext *context, const ItemRuntimeDescriptor *descriptor);

// Writes into the current settings, sets the change mark and the dirty
// flag; returns the new change mask when the item has change groups, else 0.
DWORD ItemSetValue(DriverContext *context, WORD itemId, ULONG_PTR value);
DWORD ItemWriteValue(DriverContext *context, ItemRuntimeDescriptor *descriptor, ULONG_PTR value);
// Writes into the base copy; no marks.
void ItemSetBaseValue(DriverContext *context, WORD itemId, ULONG_PTR value);
void ItemWriteBaseValue(DriverContext *context, const ItemRuntimeDescriptor *descriptor, ULONG_PTR value);

// Address of the item's bytes in the current buffer, the base copy or the
// locked-default copy; null when there is none or the item lies outside it.
BYTE *ItemCurrentAddress(DriverContext *context, const ItemRuntimeDescriptor *descriptor);
BYTE *ItemBaseAddress(DriverContext *context, const ItemRuntimeDescriptor *descriptor);
BYTE *ItemLockedAddress(DriverContext *context, const ItemRuntimeDescriptor *descriptor);

// Stored values and option ids of the data file, through the value map.
ULONG_PTR ItemGetOptionId(DriverContext *context, WORD itemId, ItemRuntimeDescriptor **descriptor = nullptr);
ULONG_PTR ItemReadOptionId(DriverContext *context, const ItemRuntimeDescriptor *descriptor);
DWORD ItemSetByOptionId(DriverContext *context, WORD itemId, ULONG_PTR optionId);
DWORD ItemWriteByOptionId(DriverContext *context, ItemRuntimeDescriptor *descriptor, ULONG_PTR optionId);
ULONG_PTR ItemOptionIdFromValue(DriverContext *context, const ItemRuntimeDescriptor *descriptor, ULONG_PTR value);
ULONG_PTR ItemValueFromOptionId(DriverContext *context, const ItemRuntimeDescriptor *descriptor, ULONG_PTR optionId);
BOOL ItemHasOptionForValue(DriverContext *context, const ItemRuntimeDescriptor *descriptor, ULONG_PTR value);

// Text items take the resource string with that id; others the option id.
DWORD ItemSetFromOptionOrResource(DriverContext *context, WORD itemId, DWORD number);

// Text of an item as wide text, at most capacity characters with the
// terminator; "wrong" for a type that holds no text. Returns the item's
// address, null when an argument is missing.
LPVOID ItemGetString(DriverContext *context, const ItemRuntimeDescriptor *descriptor, LPWSTR destination,
                     DWORD capacity);
// Clears the item, then stores the text cut to the item's size, terminated.
LPVOID ItemSetString(DriverContext *context, ItemRuntimeDescriptor *descriptor, LPCWSTR source);

BOOL IsDisplayUnitMillimetre(DriverContext *context);
BOOL ItemIsPaperSourceItem(WORD itemId);
