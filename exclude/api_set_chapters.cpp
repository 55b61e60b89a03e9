// Chapters through the application interface (setting 67): switching them
// on and off, adding a chapter, deleting one or all, and describing the
// list one chapter at a time. The chapter table itself is the list
// operations' (model/api_lists.h).
#include <cstdio>
#include <cstdlib>

#include "exclude/api_handles.h"
#include "exclude/api_levels.h"
#include "exclude/api_setting_handlers.h"
#include "model/api_lists.h"
#include "settings/checked_writes.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/hook_dispatch.h"
#include "settings/item_services.h"
#include "settings/item_store.h"
#include "settings/work_area.h"

namespace {

constexpr WORD kItemChapters = 69, kItemDuplex = 58;
constexpr WORD kItemCount = 1016, kItemPage = 1021, kItemKind = 1022, kItemTray = 1023, kItemPrint = 1024;
constexpr DWORD kOpSwitch = 0, kOpAdd = 1, kOpDelete = 2, kOpClear = 3;
// Upper bound for a chapter's first page and for the end page of a range.
constexpr DWORD kLastPage = 30000;
constexpr LONG kRangeKindLevel = 15;
// The constraint answer that refuses a print choice.
constexpr int kCheckRefused = 4;

// The request as read from the caller's structure. Offset 12 is left out because it holds the
// chapter count, which only the get fills in.
struct Request {
  DWORD on, operation, number, page, kind, tray, print, endPage;
};

Request ReadRequest(const void *structure, LONG version) {
  Request r{};
  r.on = ApiLoadU32(structure, 4);
  r.operation = ApiLoadU32(structure, 8);
  r.number = ApiLoadU32(structure, 16);
  r.page = ApiLoadU32(structure, 20);
  r.kind = ApiLoadU32(structure, 24);
  r.tray = ApiLoadU32(structure, 28);
  r.print = ApiLoadU32(structure, 32);
  // Offset 36 is read only from version 2 on; for version 1 the end page stays 0.
  r.endPage = version >= 2 ? ApiLoadU32(structure, 36) : 0;
  return r;
}

// The chapter count, with the chapter items loaded afresh.
DWORD FreshCount(DriverContext *context) {
  // Clearing the mark is what makes the query below load the chapter items again instead of
  // keeping the earlier ones.
  if (context->work) context->work->chaptersLoaded = 0;
  HookQueryFlag(context);
  return DWORD(ItemGetValue(context, kItemCount));
}

bool PageValid(DWORD page) { return page >= 1 && page <= kLastPage; }

// Whether a chapter to add holds together; error 15 where only the paper
// path refuses it (a print choice needing duplex). Kind 0 writes its tray
// for the constraint check of the print choice.
bool AddValid(DriverContext *context, const Request &r, LONG version) {
  if (!PageValid(r.page)) return false;
  // Kind 1 needs nothing beyond a valid page; kinds 0 and 3 have further checks below.
  if (r.kind != 0 && r.kind != 1 && r.kind != 3) return false;
  if (r.kind == 3 && ApiGetLevel() < kRangeKindLevel) return false;
  if (r.kind == 0) {
    if (!ApiAllowed(context, kItemTray, r.tray) || r.print > 2) return false;
    // Print choice 2 is refused while item 58 is 0.
    if (r.print == 2 && !ItemGetValue(context, kItemDuplex)) {
      ApiStoreError(context, VORN_API_RANGE);
      return false;
    }
    // The check of the print choice looks at the tray item, so the requested tray has to be there
    // first. It stays written even when the choice is refused.
    ItemSetValue(context, kItemTray, r.tray);
    if (ItemCheckValue(ItemFindDescriptor(context, kItemPrint), kItemPrint, r.print, context) == kCheckRefused) {
      ApiStoreError(context, VORN_API_RANGE);
      return false;
    }
  } else if (r.kind == 3) {
    if (!ApiAllowed(context, kItemTray, r.tray)) return false;
    // A range may be a single page: first page 5 accepts end page 5 but not 4.
    if (version >= 2 && (!PageValid(r.endPage) || r.endPage < r.page)) return false;
  }
  return true;
}

// The page item is text, so it is parsed back to a number. Empty text gives 0, which never equals
// a valid page.
DWORD PageOfItem(DriverContext *context) {
  char text[16] = {};
  ApiPutItemText(context, kItemPage, text, 0, sizeof text, sizeof text - 1);
  return DWORD(std::strtoul(text, nullptr, 10));
}

// The add record is given the pages but not the kind, tray or print choice, so those are written
// to their items before the list operation runs.
bool Add(DriverContext *context, const Request &r) {
  ItemSetValue(context, kItemKind, r.kind);
  char page[16];
  std::snprintf(page, sizeof page, "%u", unsigned(r.page));
  ApiSetItemText(context, kItemPage, page);
  if (r.kind == 0 || r.kind == 3) ItemSetValue(context, kItemTray, r.tray);
  if (r.kind == 0) ItemSetValue(context, kItemPrint, r.print);
  ApiChapterAddRecord add{r.page, 0, r.endPage, 1};
  // The operation has to be accepted and also leave a result of 0; either failure refuses the add.
  if (!ApiListOperation(context, API_LIST_CHAPTER_ADD, &add) || add.result != 0) {
    ApiStoreError(context, VORN_API_RANGE);
    return false;
  }
  return true;
}

// Operations 1-3 on the list.
bool Change(DriverContext *context, const Request &r, DWORD count) {
  if (r.operation == kOpAdd) return Add(context, r);
  if (r.operation == kOpDelete) {
    // Requests count chapters from 1 and the list from 0, so chapter 1 is index 0.
    ApiChapterDeleteRecord remove{r.number - 1, 1};
    if (!ApiListOperation(context, API_LIST_CHAPTER_DELETE, &remove) || remove.result != 0) {
      ApiStoreError(context, VORN_API_GENERAL);
      return false;
    }
    // The count was taken before the delete, so 1 means the last chapter has just gone and
    // chapters are switched off.
    if (count == 1) ItemSetValue(context, kItemChapters, 0);
    return true;
  }
  ApiChapterClearRecord clear{1};
  if (!ApiListOperation(context, API_LIST_CHAPTER_CLEAR, &clear) || clear.result != 0) {
    ApiStoreError(context, VORN_API_GENERAL);
    return false;
  }
  ItemSetValue(context, kItemChapters, 0);
  return true;
}

}  // namespace

// Checks the request against a freshly loaded list before changing it. Operation 0 only switches
// chapters and returns early; operations 1 to 3 change the list and then store it.
LONG ApiSetChapters(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const LONG version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  if (version < 0) return 0;
  const Request r = ReadRequest(structure, version);
  if (r.on > 1) return 0;
  const DWORD count = FreshCount(context);
  if (r.operation == kOpSwitch) {
    // Chapters without a single chapter stay off.
    ItemSetValue(context, kItemChapters, r.on == 1 && count == 0 ? 0 : r.on);
    return 1;
  }
  if (r.operation > kOpClear) return 0;
  // Chapters are on while the request is checked; the requested state replaces this once the
  // checks pass.
  ItemSetValue(context, kItemChapters, 1);
  // With an empty list the count is 0, so every chapter number is refused.
  if (r.operation == kOpDelete && (r.number < 1 || r.number > count)) return 0;
  if (r.operation == kOpAdd && !AddValid(context, r, version)) return 0;
  // This has to come before the change: deleting the last chapter or clearing the list sets the
  // item to 0, which a later write of the requested state would undo.
  ItemSetValue(context, kItemChapters, r.on);
  if (!Change(context, r, count)) return 0;
  // The re-merge after the set reads the chapter items back from their
  // store: the changed list goes there first, with or without a map.
  ItemsStoreWorkSettings(context);
  return 1;
}

LONG ApiVerifyChapters(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const LONG version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  // An unknown version is read as version 1. That only leaves the end page at 0, and no check
  // below uses it.
  const Request r = ReadRequest(structure, version < 0 ? 1 : version);
  const DWORD n = DWORD(ItemGetValue(context, kItemCount));
  const DWORD on = DWORD(ItemGetValue(context, kItemChapters));
  switch (r.operation) {
    // Mirrors the set, which keeps chapters off without a chapter: a request for 1 with a count of
    // 0 expects 0.
    case kOpSwitch: return on == (n != 0 ? r.on : 0) ? 1 : -1;
    case kOpAdd:
      // Compares with the chapter items as they stand, without loading them again. For kind 1 only
      // the state, kind and page are compared.
      if (n == 0 || on != r.on || DWORD(ItemGetValue(context, kItemKind)) != r.kind || PageOfItem(context) != r.page)
        return -1;
      if ((r.kind == 0 || r.kind == 3) && DWORD(ItemGetValue(context, kItemTray)) != r.tray) return -1;
      if (r.kind == 0 && DWORD(ItemGetValue(context, kItemPrint)) != r.print) return -1;
      return 1;
    // Either chapters remain, or the last one went and the switch must be off.
    case kOpDelete: return n != 0 || on == 0 ? 1 : -1;
    case kOpClear: return n == 0 && on == 0 ? 1 : -1;
    default: return 1;
  }
}

LONG ApiGetChapters(DriverContext *context, DWORD id, void *structure, DWORD version) {
  LONG effective = 0, answer = 0;
  if (!ApiGetBegin(context, id, structure, version, &effective, &answer)) return answer;
  const DWORD count = FreshCount(context);
  const DWORD number = ApiLoadU32(structure, 16);
  // Number 0 asks only for the switch and the count. With three chapters, 1 to 3 also describe
  // that chapter, and 4 is refused with an error.
  if (count < number) {
    ApiStoreError(context, VORN_API_RULE);
    return -1;
  }
  CtxFireEvent11(context);
  ItemsStoreWorkSettings(context);
  ApiStoreU32(structure, 4, DWORD(ItemGetValue(context, kItemChapters)));
  // Read again rather than taken from the earlier count, because the event and the store have run
  // since.
  ApiStoreU32(structure, 12, DWORD(ItemGetValue(context, kItemCount)));
  if (number != 0) {
    ApiChapterReadRecord read{};
    // The caller's number starts at 1, the list index at 0.
    read.index = number - 1;
    if (ApiListOperation(context, API_LIST_CHAPTER_READ, &read)) {
      ApiStoreU32(structure, 20, read.page);
      ApiStoreU32(structure, 24, read.kind);
      ApiStoreU32(structure, 28, read.tray);
      ApiStoreU32(structure, 32, read.print);
      // Only a structure of version 2 or later has room for the end of the range.
      if (effective >= 2) ApiStoreU32(structure, 36, read.rangeEnd);
    }
  }
  return answer;
}
