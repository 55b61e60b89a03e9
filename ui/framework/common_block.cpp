// The block at defaults and the import of a request.
#include "ui/framework/common_block.h"

#include <cstring>
#include <vector>

#include "data/settings_sizes.h"
#include "data/ui_tables.h"
#include "model/caps.h"
#include "model/model_queries.h"
#include "model/rule_walker.h"
#include "plat/memory.h"
#include "plat/spooler.h"
#include "settings/devmode_items.h"
#include "settings/devmode_layout.h"
#include "settings/devmode_merge.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/paper_setters.h"
#include "settings/work_area.h"
#include "storage/item_persistence.h"
#include "ui/framework/export_services.h"
#include "ui/framework/ui_environment.h"

namespace {

constexpr WORD kItemJobBinder = 724, kItemOutputTray = 53, kItemSortType = 119, kItemPrintArea = 173;

// The items a request may write; an item's position is its change bit.
constexpr WORD kCommonItems[] = {kItemJobBinder,    dmi::DstResolutionW, dmi::OutPaperSize, kItemOutputTray,
                                 dmi::FuncSelectScale, dmi::FuncSelectNup, dmi::FuncSelectDuplex,
                                 dmi::FuncSelectSort, dmi::FuncSelectPunch, dmi::FuncSelectStaple, dmi::ScaleType,
                                 dmi::ScaleH,       dmi::NUPPOSTKind,    dmi::NUPType,      dmi::DuplexType,
                                 kItemSortType,     dmi::PunchType,      dmi::StapleType,   kItemPrintArea};

// Written for a code its map does not list. CommonBlockSetItem passes it through DWORD, so the
// item receives 0xFFFFFFFF rather than a 64-bit -1.
constexpr LONG kUnknown = -1;

struct CodeMap {
  BYTE code;
  LONG value;
};

LONG Lookup(const CodeMap *map, size_t n, BYTE code) {
  for (size_t i = 0; i < n; ++i)
    if (map[i].code == code) return map[i].value;
  return kUnknown;
}
// Takes the count from the array itself, so a map can grow without a second edit.
template <size_t N>
LONG Lookup(const CodeMap (&map)[N], BYTE code) {
  return Lookup(map, N, code);
}

constexpr CodeMap kDuplex[] = {{2, 1}, {3, 2}, {4, 3}};
constexpr CodeMap kSort[] = {{2, 1}, {3, 4}, {4, 6}};
constexpr CodeMap kPunch[] = {{2, 1}, {3, 2}, {4, 3}};
// Several codes share one value: 4, 6 and 11 all give 50.
constexpr CodeMap kStaple[] = {{2, 34}, {3, 33}, {4, 50}, {6, 50}, {11, 50}, {5, 49},
                               {7, 49}, {12, 49}, {8, 65}, {9, 67}, {10, 66}};
// Codes 14 and 15 are left out because ApplyRequest resolves them through FinisherTray before it
// looks here.
constexpr CodeMap kTray[] = {{1, 0},   {2, 2},   {3, 13},  {4, 4},   {5, 15},  {6, 16}, {7, 17}, {8, 18},
                             {9, 19},  {10, 20}, {11, 21}, {12, 22}, {13, 23}, {16, 14}, {17, 1}};
constexpr CodeMap kResolution[] = {{1, 400}, {2, 600}, {3, 1200}};
constexpr CodeMap kPrintArea[] = {{1, 0}, {2, 1}};
constexpr CodeMap kOutPaper[] = {{1, 8},  {2, 9},  {3, 11}, {4, 70},   {5, 12},   {6, 13},  {7, 88}, {8, 1},
                                 {9, 5},  {10, 43}, {11, 6}, {12, 3},  {13, 267}, {14, 268}, {15, 66}, {18, 269}};
constexpr LONG kScalePresets[] = {67, 70, 75, 80, 88, 100, 115};  // codes 0x4001-0x4007

// Writes a request's items and gathers their change bits, so that the rules can run once for the
// whole request.
struct Request {
  DriverContext *context;
  DWORD mask = 0;
  void Set(WORD id, LONG value) { mask |= CommonBlockSetItem(context, id, value); }
  // An on/off function with its type: 1 off, a listed code on with its
  // type, any other code on with an unknown type.
  void Function(BYTE code, WORD onOff, WORD type, const CodeMap *map, size_t n) {
    // Code 0 leaves both items alone. With kDuplex, code 3 sets the function to 1 and its type to
    // 2, while code 9 sets 1 and kUnknown.
    if (code == 0) return;
    // Switching off leaves the type item at its old value.
    if (code == 1) {
      Set(onOff, 0);
      return;
    }
    Set(onOff, 1);
    Set(type, Lookup(map, n, code));
  }
};

// The output tray of request codes 14 (column B) and 15 (column A) of the
// first installed finisher; 0 without one.
LONG FinisherTray(DriverContext *context, bool columnB) {
  const FinisherCodeRow *row = ItemCharCodeFind(context);
  if (!row || row->itemId == 0xFFFF) return 0;
  const uint16_t code = columnB ? row->codeB : row->codeA;
  return code == kFinisherCodeNone ? 0 : LONG(code);
}

// Code 0 changes nothing and 1 switches the function off. Code 2 takes its layout from the
// orientation, and the others come from the table: code 4 gives kind 2 and layout 33. An unlisted
// code still switches the function on, with an unknown layout and the kind unchanged.
void ApplyNup(Request &r, BYTE code, bool landscape) {
  if (code == 0) return;
  if (code == 1) {
    r.Set(dmi::FuncSelectNup, 0);
    return;
  }
  struct Nup {
    BYTE code;
    LONG kind, layout;
  };
  static constexpr Nup kNup[] = {{3, 1, 2}, {4, 2, 33}, {5, 2, 34}, {6, 2, 37}, {7, 2, 38}};
  r.Set(dmi::FuncSelectNup, 1);
  if (code == 2) {
    r.Set(dmi::NUPPOSTKind, 1);
    r.Set(dmi::NUPType, landscape ? 3 : 1);
    return;
  }
  for (const Nup &n : kNup) {
    if (n.code != code) continue;
    r.Set(dmi::NUPPOSTKind, n.kind);
    r.Set(dmi::NUPType, n.layout);
    return;
  }
  r.Set(dmi::NUPType, kUnknown);
}

// Writes into the context's settings, which ImportRequest has filled with the devmode being
// merged. A zero member leaves its items as they were; only the job binder is reset by every
// request.
void ApplyRequest(DriverContext *context, const BYTE *member) {
  Request r{context};
  r.Set(kItemJobBinder, 0);
  r.Function(member[2], dmi::FuncSelectDuplex, dmi::DuplexType, kDuplex, std::size(kDuplex));
  r.Function(member[3], dmi::FuncSelectSort, kItemSortType, kSort, std::size(kSort));
  auto *dm = reinterpret_cast<DEVMODEW *>(context->settings);
  // Read back from the item rather than from the code, since code 0 keeps whatever sort setting
  // the devmode already had.
  dm->dmCollate = ItemGetValue(context, dmi::FuncSelectSort) != 0 ? 1 : 0;
  r.Function(member[4], dmi::FuncSelectPunch, dmi::PunchType, kPunch, std::size(kPunch));
  r.Function(member[5], dmi::FuncSelectStaple, dmi::StapleType, kStaple, std::size(kStaple));
  if (const BYTE tray = member[6]) {
    r.Set(kItemOutputTray, tray == 14 || tray == 15 ? FinisherTray(context, tray == 14) : Lookup(kTray, tray));
  }
  if (member[7]) r.Set(dmi::DstResolutionW, Lookup(kResolution, member[7]));
  if (member[8]) r.Set(kItemPrintArea, Lookup(kPrintArea, member[8]));
  // Low byte first: bytes 0x02 0x40 make 0x4002, the preset 70, and bytes 0x5A 0x00 make 90, taken
  // as the percentage itself.
  const WORD scale = WORD(member[10] | (member[11] << 8));
  if (scale != 0) {
    const LONG percent = scale >= 0x4001 && scale <= 0x4007 ? kScalePresets[scale - 0x4001] : LONG(scale);
    r.Set(dmi::FuncSelectScale, 1);
    r.Set(dmi::ScaleType, 1);
    r.Set(dmi::ScaleH, percent);
  }
  // dmOrientation 2 is landscape; it matters only for code 2.
  ApplyNup(r, member[12], dm->dmOrientation == 2);
  if (member[13]) r.Set(dmi::OutPaperSize, Lookup(kOutPaper, member[13]));
  // The rules wait until all items are written, so that none runs on half a request. Resolution
  // and duplex are derived from the items last, because a rule may still have changed them.
  CommonBlockRunRules(context, r.mask);
  DmSyncResolutionFromItems(context->settings, context);
  DmDeriveDuplex(context->settings, context);
}

// The request's effect on the context, carried into the devmode being
// merged; the context's own settings are put back afterwards.
int ImportRequest(DriverContext *context, BYTE *devmode, const BYTE *member) {
  // The item functions work on the context's settings, so the devmode is swapped in for the
  // request and copied out before the saved bytes return. A failed allocation returns 0 with both
  // buffers untouched.
  const size_t size = DmTotalSize();
  auto *saved = static_cast<BYTE *>(GlobalAlloc(GMEM_FIXED, size));
  if (!saved) return 0;
  std::memcpy(saved, context->settings, size);
  std::memcpy(context->settings, devmode, size);
  ApplyRequest(context, member);
  std::memcpy(devmode, context->settings, size);
  std::memcpy(context->settings, saved, size);
  GlobalFree(saved);
  return 1;
}

}  // namespace

void DmFillCommonBlock(DriverContext *context) {
  if (!context || !context->settings) return;
  DmResetCommonBlock(context);
  auto *header = reinterpret_cast<DmPrivateHeader *>(context->settings + kDmPublicSize);
  // Eight bytes: the seven letters and the terminating null.
  std::memcpy(header->qcomMark, "QCOMMON", 8);
  header->qcomVersion = QCOM_VERSION;
}

// Returns 1 when the import is done or there is nothing to import, and 0 when the device refresh
// or the allocation fails. A record without the valid mark leaves the devmode as it is.
int DmImportCommonBlock(DriverContext *context, BYTE *devmode) {
  if (!context || !context->settings || !context->work || !devmode) return 1;
  BYTE member[QCOM_RECORD_SIZE];
  // Copied out so that the writes to devmode below cannot alter the record being carried out.
  std::memcpy(member, devmode + VORN_DM_PRIVATE_OFFSET(qcomMember), sizeof member);
  if (member[1] != QCOM_VALID) return 1;
  // Set for every valid record, before it is known whether the command succeeds.
  context->work->mergeFlags |= MERGE_FULL_REFRESH;
  const size_t size = DmTotalSize();
  switch (member[0]) {
    case QCOM_CMD_DEFAULTS:
      DmSetDefaults(context);
      std::memcpy(devmode, context->settings, size);
      return 1;
    case QCOM_CMD_DEVICE:
      // On failure the devmode has not been written yet and keeps its old content.
      if (!BidiRefreshSilent(context)) return 0;
      std::memcpy(devmode, context->settings, size);
      return 1;
    case QCOM_CMD_DEFAULTS_AND_DEVICE:
      DmSetDefaults(context);
      ItemsLoadGroup(context->printer, 2, context);
      // Copied before the device is asked: if the refresh fails, the devmode already holds the
      // defaults and the loaded items although 0 is returned.
      std::memcpy(devmode, context->settings, size);
      if (!BidiRefreshSilent(context)) return 0;
      std::memcpy(devmode, context->settings, size);
      return 1;
    // Any other command byte is taken as a request with its codes in the record.
    default:
      return ImportRequest(context, devmode, member);
  }
}

// Returns the item's change bit, or 0 with nothing written when the id is not listed.
// dmi::DstResolutionW is at position 1 and gives 2. The bits live in a DWORD, so the list can hold
// at most 32 items.
DWORD CommonBlockSetItem(DriverContext *context, WORD itemId, LONG value) {
  for (size_t i = 0; i < std::size(kCommonItems); ++i) {
    if (kCommonItems[i] != itemId) continue;
    ItemSetValue(context, itemId, ULONG_PTR(DWORD(value)));
    return DWORD(1) << i;
  }
  return 0;
}

// Rules run in the order of kCommonItems, not in the order the items were set; an item without a
// keyword for this context is skipped.
void CommonBlockRunRules(DriverContext *context, DWORD changeMask) {
  for (size_t i = 0; i < std::size(kCommonItems); ++i) {
    if (!(changeMask & (DWORD(1) << i))) continue;
    if (const MdImKeyword *keyword = MdFindKeywordPaper(kCommonItems[i], context)) MdRunRules(keyword, context);
  }
}

// Call it first with a null out for the count, then with room for that many words; -1 means there
// are no values.
LONG CommonBlockListValues(DriverContext *context, WORD *out, WORD itemId) {
  const LONG count = CapsEnabledOptionWords(context, nullptr, itemId);
  if (count <= 0) return -1;
  if (!out) return count;
  std::vector<DWORD> words(size_t(count), 0);
  // The second query must report the same count as the first, or the list no longer matches the
  // room the caller was told to provide.
  if (CapsEnabledOptionWords(context, words.data(), itemId) != count) return -1;
  for (LONG i = 0; i < count; ++i) out[i] = WORD(words[size_t(i)]);
  return count;
}

LONG CommonBlockListOutputTrays(DriverContext *context, WORD *out) {
  return CommonBlockListValues(context, out, kItemOutputTray);
}
