// The paper settings of the application interface: paper size with its
// custom size (7), output paper size (8) and scaling (11).
#include <utility>

#include "data/item_descriptor.h"
#include "exclude/api_cap_dispatch.h"
#include "exclude/api_devmode.h"
#include "exclude/api_handles.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/api_shared.h"
#include "model/paper_geometry.h"
#include "plat/spooler.h"
#include "settings/checked_writes.h"
#include "settings/driver_context.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/paper_setters.h"

namespace {

// Moves the input and output paper sizes between the caller's structure and the settings, where
// they live as numbered items and, for the input paper, also in DEVMODE fields. A setter refuses
// what it can before writing; a custom size is then written and judged in place by
// ApiRefreshPaperCheck, and a nonzero answer puts the remembered values back. Verifiers answer 1
// when the settings match the structure and -1 when they differ. The structure and the DEVMODE
// hold tenths of a millimetre, the size items internal units, so lengths are converted on the way.
constexpr WORD kItemPaperSize = 8;
constexpr WORD kItemOutPaper = 46;
constexpr WORD kItemFreeShortOver = 85;
constexpr WORD kItemFreeWidth = 340, kItemFreeLength = 341, kItemFreeOrient = 343;
constexpr WORD kItemPrintFreeWidth = 344, kItemPrintFreeLength = 345, kItemPrintFreeOrient = 347;
constexpr WORD kItemUserWidth = 936, kItemUserLength = 937, kItemUserOrient = 939, kItemSrcUserOrient = 944;
constexpr DWORD kCustom = 256, kSameAsInput = 1024, kCustomOutput = 448;
// A side above this is kept in the items only. It lies just under 32767, the most that the SHORT
// fields dmPaperWidth and dmPaperLength can hold.
constexpr LONG kShortLimit = 32760;
constexpr WORD kPaperLockString = 10205;

// Views the settings block itself as a DEVMODEW, not a copy: a write through the result changes
// the settings at once.
DEVMODEW *Devmode(DriverContext *context) { return reinterpret_cast<DEVMODEW *>(context->settings); }

// Both ends count: 384 and 393 pass, 394 does not. The custom code 256 lies outside, so the two
// cases never overlap.
bool FreeSizeCode(DWORD code) { return code >= 384 && code <= 393; }

LONG Tenths(DriverContext *context, WORD item) { return ApiInternalToTenths(LONG(ItemGetValue(context, item))); }

// The custom size within the range of the level: the 16-bit extents before
// level 16, the 32-bit ones from it.
bool CustomSizeInRange(DriverContext *context, LONG width, LONG length) {
  // Index 0 limits the width and index 1 the length, both bounds inclusive. The arrays start at
  // zero, so a maximum that is never filled in lets no positive size pass.
  LONG most[2] = {}, least[2] = {};
  if (ApiGetLevel() < 16) {
    // One array serves both queries, so the maximum must be copied out before the second query.
    // Being unsigned, an extent such as 40000 stays positive when widened to LONG.
    WORD halves[2] = {};
    ApiAskCapability(context, 13, halves);
    most[0] = halves[0], most[1] = halves[1];
    ApiAskCapability(context, 14, halves);
    least[0] = halves[0], least[1] = halves[1];
  } else {
    ApiAskCapability(context, 124, most);
    ApiAskCapability(context, 125, least);
  }
  return most[0] >= width && width >= least[0] && most[1] >= length && length >= least[1];
}

// Accepts only the answer 1 from the check against the item's descriptor; other nonzero answers
// count as a refusal too. No error is stored here, so a caller that wants one must store it.
bool CheckedExactly(DriverContext *context, WORD item, ULONG_PTR value) {
  return ItemCheckValue(ItemFindDescriptor(context, item), item, value, context) == 1;
}

// A paper code that a lock holds: the paper keyword's alert for it names the
// locked-paper message.
bool PaperLocked(DriverContext *context, DWORD code) {
  if (!AnyLockActive(context)) return false;
  // The item is put back after the lock test, so whatever the test leaves in it does not outlive
  // this call. Only the answer 1 means that the paper is held.
  const ULONG_PTR kept = ItemGetValue(context, kItemPaperSize);
  const int locked = ApiPaperLockTest(context, kItemPaperSize, kPaperLockString, code, 1);
  ItemSetValue(context, kItemPaperSize, kept);
  return locked == 1;
}

// What ApiSetPaperSize changes before the paper check can still fail. A new write placed ahead of
// that check needs a field here, a value in Remember and a line in PutBack. The orientation is
// absent because it is written after the check.
struct PaperState {
  ULONG_PTR paper, shortOver, width, length;
  SHORT dmWidth, dmLength;
  DWORD dmFields;
};

// Must run before the first write. The values fill PaperState by position, so their order has to
// follow the order of its fields.
PaperState Remember(DriverContext *context) {
  const DEVMODEW *dm = Devmode(context);
  return {ItemGetValue(context, kItemPaperSize), ItemGetValue(context, kItemFreeShortOver),
          ItemGetValue(context, kItemFreeWidth),  ItemGetValue(context, kItemFreeLength),
          dm->dmPaperWidth,                       dm->dmPaperLength,
          dm->dmFields};
}

// The items go back first and the DEVMODE fields last, so the fields end up as remembered even if
// an item write touches them.
void PutBack(DriverContext *context, const PaperState &kept) {
  ItemSetValue(context, kItemPaperSize, kept.paper);
  ItemSetValue(context, kItemFreeShortOver, kept.shortOver);
  ItemSetValue(context, kItemFreeWidth, kept.width);
  ItemSetValue(context, kItemFreeLength, kept.length);
  DEVMODEW *dm = Devmode(context);
  dm->dmPaperWidth = kept.dmWidth;
  dm->dmPaperLength = kept.dmLength;
  dm->dmFields = kept.dmFields;
}

}  // namespace

LONG ApiSetPaperSize(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const LONG version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  const DWORD code = ApiLoadU32(structure, 4);
  // The lock test comes last because it works on the live paper item; a refused version or code
  // never gets that far.
  if (version < 0 || !ApiAllowed(context, kItemPaperSize, code) || PaperLocked(context, code)) return 0;
  DEVMODEW *dm = Devmode(context);
  if (code != kCustom) {
    ItemSetValue(context, kItemPaperSize, code);
    // A listed paper is named by its code: DM_PAPERSIZE (0x2) goes on, DM_PAPERLENGTH and
    // DM_PAPERWIDTH (together 0xC) go off. dmFields 0xD becomes 0x3.
    dm->dmFields = (dm->dmFields & ~0xCu) | 0x2;
    // Values that follow the paper, such as the percentages of a fitted scale, are refreshed once
    // the new paper is in place.
    ApiNotifyItem(context, 1);
    return 1;
  }
  LONG width = LONG(ApiLoadU32(structure, 8)), length = LONG(ApiLoadU32(structure, 12));
  // The sides are tested as the caller gave them, before the swap below.
  if (!CustomSizeInRange(context, width, length)) return 0;
  // Checked now although written last: after the paper check nothing may be refused any more.
  if (version >= 2 && !ApiAllowed(context, kItemFreeOrient, ApiLoadU32(structure, 16))) return 0;
  const PaperState kept = Remember(context);
  ItemSetValue(context, kItemPaperSize, code);
  // The shorter side becomes the width, in the caller's structure too: 2970 x 2100 turns into 2100
  // x 2970. ApiVerifyPaperSize compares side by side, so it would answer -1 for the same structure
  // if only the local values were swapped.
  if (width > length) {
    ApiStoreU32(structure, 8, DWORD(length));
    ApiStoreU32(structure, 12, DWORD(width));
    std::swap(width, length);
  }
  // One long side is enough to move both out of the DEVMODE: 2100 x 33000 sets the flag, and the
  // getters then read the items.
  const bool beyond = width > kShortLimit || length > kShortLimit;
  ItemSetValue(context, kItemFreeShortOver, beyond ? 1 : 0);
  if (beyond) {
    // Cast to a SHORT, 33000 would turn into -32536, so both sides are zeroed and their field bits
    // cleared.
    dm->dmPaperWidth = dm->dmPaperLength = 0;
    dm->dmFields = (dm->dmFields & ~0xCu) | 0x2;
  } else {
    // Here the sides describe the paper instead of its code, so the bits are the reverse of the
    // listed case: dmFields 0x3 becomes 0xD.
    dm->dmPaperWidth = SHORT(width);
    dm->dmPaperLength = SHORT(length);
    dm->dmFields = (dm->dmFields & ~0x2u) | 0xC;
  }
  // The items receive the size in both cases, which is why the verifier can compare them whatever
  // the flag says.
  ItemSetValue(context, kItemFreeWidth, ULONG_PTR(ApiTenthsToInternal(width)));
  ItemSetValue(context, kItemFreeLength, ULONG_PTR(ApiTenthsToInternal(length)));
  if (ApiRefreshPaperCheck(context)) {
    PutBack(context, kept);
    ApiStoreError(context, VORN_API_RANGE);
    return 0;
  }
  // Written only after the paper check has passed, so PutBack has no orientation to restore.
  if (version >= 2) ItemSetValue(context, kItemFreeOrient, ApiLoadU32(structure, 16));
  ApiNotifyItem(context, 1);
  return 1;
}

LONG ApiVerifyPaperSize(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const LONG version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  const DWORD code = ApiLoadU32(structure, 4);
  if (DWORD(ItemGetValue(context, kItemPaperSize)) != code) return -1;
  if (code != kCustom) return 1;
  const LONG width = LONG(ApiLoadU32(structure, 8)), length = LONG(ApiLoadU32(structure, 12));
  const DEVMODEW *dm = Devmode(context);
  // With the flag set the DEVMODE sides are zero and would never match, so only the items are
  // compared.
  if (!ItemGetValue(context, kItemFreeShortOver) && (dm->dmPaperWidth != width || dm->dmPaperLength != length))
    return -1;
  // The caller's tenths are converted just as the setter converts them, so rounding falls the same
  // way on both sides of the comparison.
  if (LONG(ItemGetValue(context, kItemFreeWidth)) != ApiTenthsToInternal(width) ||
      LONG(ItemGetValue(context, kItemFreeLength)) != ApiTenthsToInternal(length))
    return -1;
  if (version >= 2 && DWORD(ItemGetValue(context, kItemFreeOrient)) != ApiLoadU32(structure, 16)) return -1;
  return 1;
}

LONG ApiGetPaperSize(DriverContext *context, DWORD id, void *structure, DWORD version) {
  LONG effective = 0, size = 0;
  // When ApiGetBegin answers false, size already holds the value to return.
  if (!ApiGetBegin(context, id, structure, version, &effective, &size)) return size;
  const DEVMODEW *dm = Devmode(context);
  // The cast sign-extends and the mask cuts back to 16 bits, so a stored -1 reads as 65535 and not
  // as 4294967295.
  const DWORD code = DWORD(SHORT(dm->dmPaperSize)) & 0xFFFF;
  ApiStoreU32(structure, 4, code);
  ApiStoreU32(structure, 8, DWORD(dm->dmPaperWidth));
  ApiStoreU32(structure, 12, DWORD(dm->dmPaperLength));
  ApiStoreU32(structure, 16, 0);
  // The flag means that the DEVMODE sides do not hold the size. Custom paper takes it from the
  // free-size items, codes 384 to 393 from the user-size items; other codes keep what the DEVMODE
  // says.
  if (ItemGetValue(context, kItemFreeShortOver)) {
    if (code == kCustom) {
      ApiStoreU32(structure, 8, DWORD(Tenths(context, kItemFreeWidth)));
      ApiStoreU32(structure, 12, DWORD(Tenths(context, kItemFreeLength)));
    } else if (FreeSizeCode(code)) {
      ApiStoreU32(structure, 8, DWORD(Tenths(context, kItemUserWidth)));
      ApiStoreU32(structure, 12, DWORD(Tenths(context, kItemUserLength)));
    }
  }
  if (effective >= 2) {
    if (code == kCustom) ApiStoreU32(structure, 16, DWORD(ItemGetValue(context, kItemFreeOrient)));
    // The input paper has its own orientation item for these codes; ApiGetOutPaper reads
    // kItemUserOrient for the output side.
    if (FreeSizeCode(code)) ApiStoreU32(structure, 16, DWORD(ItemGetValue(context, kItemSrcUserOrient)));
  }
  return size;
}

LONG ApiSetOutPaper(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const LONG version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  const DWORD code = ApiLoadU32(structure, 4);
  if (version < 0 || !ApiAllowed(context, kItemOutPaper, code)) return 0;
  // Same-as-input needs only the first check; the other codes must also pass the item's own
  // descriptor.
  if (code != kSameAsInput && !CheckedExactly(context, kItemOutPaper, code)) return 0;
  const bool custom = code == kCustomOutput;
  // Converted for every code, but used only when the code is the custom one.
  const LONG width = ApiTenthsToInternal(LONG(ApiLoadU32(structure, 8)));
  const LONG length = ApiTenthsToInternal(LONG(ApiLoadU32(structure, 12)));
  if (custom) {
    if (version < 2) return 0;
    if (!CheckedExactly(context, kItemPrintFreeWidth, ULONG_PTR(width)) ||
        !CheckedExactly(context, kItemPrintFreeLength, ULONG_PTR(length)))
      return 0;
    if (version >= 3 && !ApiAllowed(context, kItemPrintFreeOrient, ApiLoadU32(structure, 16))) return 0;
  }
  // Kept for the failure path below. The orientation is left out because it is written after the
  // paper check.
  const ULONG_PTR keptCode = ItemGetValue(context, kItemOutPaper);
  const ULONG_PTR keptWidth = ItemGetValue(context, kItemPrintFreeWidth);
  const ULONG_PTR keptLength = ItemGetValue(context, kItemPrintFreeLength);
  ItemSetValue(context, kItemOutPaper, code);
  if (custom) {
    ItemSetValue(context, kItemPrintFreeWidth, ULONG_PTR(width));
    ItemSetValue(context, kItemPrintFreeLength, ULONG_PTR(length));
    // The check takes only the context, so the new values have to be in the items before it can
    // judge them.
    if (ApiRefreshPaperCheck(context)) {
      ItemSetValue(context, kItemOutPaper, keptCode);
      ItemSetValue(context, kItemPrintFreeWidth, keptWidth);
      ItemSetValue(context, kItemPrintFreeLength, keptLength);
      ApiStoreError(context, VORN_API_RANGE);
      return 0;
    }
    if (version >= 3) ItemSetValue(context, kItemPrintFreeOrient, ApiLoadU32(structure, 16));
  }
  ApiNotifyItem(context, 1);
  return 1;
}

LONG ApiVerifyOutPaper(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const LONG version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  const DWORD code = ApiLoadU32(structure, 4);
  if (DWORD(ItemGetValue(context, kItemOutPaper)) != code) return -1;
  if (code != kCustomOutput || version < 2) return 1;
  // The items are converted back to tenths here, unlike in ApiVerifyPaperSize, which compares
  // internal units.
  if (DWORD(Tenths(context, kItemPrintFreeWidth)) != ApiLoadU32(structure, 8) ||
      DWORD(Tenths(context, kItemPrintFreeLength)) != ApiLoadU32(structure, 12))
    return -1;
  // The || binds tighter than the ?:, so the whole condition picks 1 or -1; below version 3 the
  // orientation is not compared.
  return version < 3 || DWORD(ItemGetValue(context, kItemPrintFreeOrient)) == ApiLoadU32(structure, 16) ? 1 : -1;
}

LONG ApiGetOutPaper(DriverContext *context, DWORD id, void *structure, DWORD version) {
  const LONG effective = ApiGetVersionGate(context, id, version);
  if (effective < 0) return -1;
  // Read before the null test, so that a mere size query is refused as well when version 1 cannot
  // carry the answer.
  const DWORD code = DWORD(ItemGetValue(context, kItemOutPaper));
  if (effective < 2 && code == kCustomOutput) {
    // A version-1 structure cannot carry a custom output size.
    ApiStoreError(context, VORN_API_VERSION);
    return -1;
  }
  const LONG size = ApiStructSize(id, DWORD(effective));
  if (!structure) return size;
  ApiStoreU32(structure, 4, code);
  ApiStoreU32(structure, 16, 0);
  if (effective < 2) return size;
  const DEVMODEW *dm = Devmode(context);
  const DWORD input = DWORD(ItemGetValue(context, kItemPaperSize));
  LONG width = 0, length = 0;
  DWORD orient = 0;
  // Reports the size of the input paper, by the same rule as ApiGetPaperSize: DEVMODE sides unless
  // the flag sends the reader to the items. The orientation stays 0.
  if (code == kSameAsInput) {
    width = dm->dmPaperWidth, length = dm->dmPaperLength;
    const bool beyond = ItemGetValue(context, kItemFreeShortOver) != 0;
    if (beyond && input == kCustom) {
      width = Tenths(context, kItemFreeWidth), length = Tenths(context, kItemFreeLength);
    } else if (beyond && FreeSizeCode(input)) {
      width = Tenths(context, kItemUserWidth), length = Tenths(context, kItemUserLength);
    }
  } else if (code == kCustomOutput) {
    width = Tenths(context, kItemPrintFreeWidth), length = Tenths(context, kItemPrintFreeLength);
    orient = DWORD(ItemGetValue(context, kItemPrintFreeOrient));
  } else if (IsFreeSizePaperId(code)) {
    width = Tenths(context, kItemUserWidth), length = Tenths(context, kItemUserLength);
    orient = DWORD(ItemGetValue(context, kItemUserOrient));
  } else {
    // If the paper's dimensions cannot be found, width and length stay 0 and the call still
    // succeeds.
    PaperSize paper{};
    if (MdPaperDims(context, &paper, kItemOutPaper)) width = paper.width, length = paper.length;
  }
  ApiStoreU32(structure, 8, DWORD(width));
  ApiStoreU32(structure, 12, DWORD(length));
  if (effective >= 3) ApiStoreU32(structure, 16, orient);
  return size;
}
