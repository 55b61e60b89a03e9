// The header and footer of the printed pages (setting 47): date, page
// number and a text, each with its position and form, in one font; and the
// authentication state an application reads (setting 54).
#include "exclude/api_handles.h"
#include "exclude/api_merge.h"
#include "exclude/api_setting_handlers.h"
#include "exclude/api_shared.h"
#include "model/condition_evaluator.h"
#include "settings/item_store.h"

namespace {

// Carries the header and footer between the caller's structure and the items, driven by one table
// that gives each part its flag, items and offsets. Setting runs in two passes, first testing
// every requested part and the shared font, then writing, so a refused call leaves the items as
// they were. Verify and get walk the same table, which keeps the three functions in step. The
// order field counts from version 2 on, and just where the printer has the capability. The
// authentication state is a separate, read-only query.
constexpr WORD kItemMargin = 67, kItemOrder = 103, kItemText = 114, kItemFont = 115, kItemSize = 116;
constexpr DWORD kOrderCapability = 79, kAuthCapability = 82;
constexpr WORD kItemAuth = 10354, kItemAuthSecure = 10355;
constexpr DWORD kFlagsOffset = 4, kFontOffset = 8, kFontWidth = 32, kSizeOffset = 40, kTextOffset = 68,
                kTextWidth = 33, kOrderOffset = 104;
constexpr DWORD kKnownFlags = 0x7;
constexpr DWORD kTextFormOwn = 2;

// One part of the header and footer: its flag, its switch item, and its
// position and form items with their offsets.
struct Part {
  // A single bit of the flags field at offset 4; the part is requested when it is set.
  DWORD flag;
  WORD switchItem, positionItem, formItem;
  DWORD positionOffset, formOffset;
};
// Reading the first row: bit 0x1 turns on item 100, the value at offset 44 goes to item 108 and
// the one at offset 48 to item 109.
constexpr Part kParts[] = {
    {0x1, 100, 108, 109, 44, 48},  // date
    {0x2, 101, 110, 111, 52, 56},  // page number
    {0x4, 102, 112, 113, 60, 64},  // text
};

// The caller's text counts just for the text part in form 2; in other forms the text field is
// neither required nor written.
bool OwnText(const Part &part, const void *structure) {
  return part.flag == 0x4 && ApiLoadU32(structure, part.formOffset) == kTextFormOwn;
}

// A version-2 caller names the order of the parts where the printer offers it.
bool OrderUsed(DriverContext *context, LONG version) {
  return version >= 2 && ApiCapabilityOn(context, kOrderCapability);
}

// An item without a constraint node counts as unlocked, and so does an evaluation that gives
// anything but 1.
bool MarginLocked(DriverContext *context) {
  const MdImKeyword *node = ApiFindConstraintNode(kItemMargin, context);
  return node && MdEvalOptionCond2(node, 0, context) == 1;
}

bool Matches(DriverContext *context, WORD item, DWORD value) { return DWORD(ItemGetValue(context, item)) == value; }

}  // namespace

LONG ApiSetHeaderFooter(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  const LONG version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  if (version < 0 || MarginLocked(context)) return 0;
  // Flags this library does not know are dropped, and the caller sees so.
  const DWORD flags = ApiLoadU32(structure, kFlagsOffset) & kKnownFlags;
  // Written back before the tests, so the caller's flags are already reduced when the call is
  // refused later: 0xD becomes 0x5.
  ApiStoreU32(structure, kFlagsOffset, flags);
  const LONG textLength = ApiFieldText(structure, kTextOffset, kTextWidth);
  // A pass of tests alone. Writing here would leave the first part changed when a later one is
  // refused.
  for (const Part &part : kParts) {
    if (!(flags & part.flag)) continue;
    if (!ApiAllowed(context, part.positionItem, ApiLoadU32(structure, part.positionOffset)) ||
        !ApiAllowed(context, part.formItem, ApiLoadU32(structure, part.formOffset)))
      return 0;
    // A length below 1 covers both an empty text and a field without a terminator.
    if (OwnText(part, structure) && textLength < 1) return 0;
  }
  // Font, size and order are shared by the parts, so they are tested once, and not at all when no
  // part is requested.
  if (flags) {
    const LONG fontLength = ApiFieldText(structure, kFontOffset, kFontWidth);
    if (fontLength < 1) return 0;
    if (!ApiFontInstalled(context, ApiFieldPtr(structure, kFontOffset))) {
      ApiStoreError(context, VORN_API_FONT);
      return 0;
    }
    if (!ApiAllowed(context, kItemSize, ApiLoadU32(structure, kSizeOffset))) return 0;
    if (OrderUsed(context, version) && !ApiAllowed(context, kItemOrder, ApiLoadU32(structure, kOrderOffset)))
      return 0;
  }
  // Parts not requested are switched off but keep their stored position and form.
  for (const Part &part : kParts) {
    const bool on = (flags & part.flag) != 0;
    ItemSetValue(context, part.switchItem, on ? 1 : 0);
    if (!on) continue;
    ItemSetValue(context, part.positionItem, ApiLoadU32(structure, part.positionOffset));
    ItemSetValue(context, part.formItem, ApiLoadU32(structure, part.formOffset));
    if (OwnText(part, structure)) ApiSetItemText(context, kItemText, ApiFieldPtr(structure, kTextOffset));
  }
  // With no part left on, item 67 stays as it is, because duplex margins or an image shift may
  // still depend on it.
  if (!flags) return 1;
  ItemSetValue(context, kItemMargin, 1);
  ApiSetItemText(context, kItemFont, ApiFieldPtr(structure, kFontOffset));
  ItemSetValue(context, kItemSize, ApiLoadU32(structure, kSizeOffset));
  if (OrderUsed(context, version)) ItemSetValue(context, kItemOrder, ApiLoadU32(structure, kOrderOffset));
  return 1;
}

LONG ApiVerifyHeaderFooter(DriverContext *context, DWORD id, void *structure, BYTE *, DWORD) {
  // Masked as in the set function, so an unknown bit in the caller's flags cannot cause a
  // mismatch.
  const DWORD flags = ApiLoadU32(structure, kFlagsOffset) & kKnownFlags;
  for (const Part &part : kParts) {
    const bool on = (flags & part.flag) != 0;
    // A part that was not requested must be off, so an extra active part also fails the check.
    if (!Matches(context, part.switchItem, on ? 1 : 0)) return -1;
    if (!on) continue;
    if (!Matches(context, part.positionItem, ApiLoadU32(structure, part.positionOffset)) ||
        !Matches(context, part.formItem, ApiLoadU32(structure, part.formOffset)))
      return -1;
    if (OwnText(part, structure) && !ApiItemTextIs(context, kItemText, ApiFieldPtr(structure, kTextOffset))) return -1;
  }
  if (!flags) return 1;
  if (!ApiItemTextIs(context, kItemFont, ApiFieldPtr(structure, kFontOffset)) ||
      !Matches(context, kItemSize, ApiLoadU32(structure, kSizeOffset)))
    return -1;
  // A refused version is negative and fails the test for version 2 in OrderUsed, so the order is
  // then not compared.
  const LONG version = ApiSetVersionGate(id, ApiLoadU32(structure, 0));
  if (OrderUsed(context, version) && !Matches(context, kItemOrder, ApiLoadU32(structure, kOrderOffset))) return -1;
  return 1;
}

LONG ApiGetHeaderFooter(DriverContext *context, DWORD id, void *structure, DWORD version) {
  LONG effective = 0, answer = 0;
  // When the common start returns false, its answer goes straight back and the structure is not
  // filled.
  if (!ApiGetBegin(context, id, structure, version, &effective, &answer)) return answer;
  DWORD flags = 0;
  for (const Part &part : kParts) {
    if (ItemGetValue(context, part.switchItem)) flags |= part.flag;
    // Position and form are reported for parts that are off too; the flags alone tell which parts
    // are active.
    ApiStoreU32(structure, part.positionOffset, DWORD(ItemGetValue(context, part.positionItem)));
    ApiStoreU32(structure, part.formOffset, DWORD(ItemGetValue(context, part.formItem)));
  }
  ApiStoreU32(structure, kFlagsOffset, flags);
  ApiItemTextToField(context, kItemText, structure, kTextOffset, kTextWidth);
  ApiItemTextToField(context, kItemFont, structure, kFontOffset, kFontWidth);
  ApiStoreU32(structure, kSizeOffset, DWORD(ItemGetValue(context, kItemSize)));
  // Below version 2 the field at offset 104 is left untouched. From version 2 on it is always
  // written, as 0 where the printer does not offer an order.
  if (effective >= 2)
    ApiStoreU32(structure, kOrderOffset,
                ApiCapabilityOn(context, kOrderCapability) ? DWORD(ItemGetValue(context, kItemOrder)) : 0);
  return answer;
}

// 0 no authentication, 1 authentication, 2 secure authentication.
LONG ApiGetAuthState(DriverContext *context, DWORD, void *structure, DWORD) {
  // The capability is tested first, so without it even a size query answers -1.
  if (!ApiCapabilityOn(context, kAuthCapability)) return -1;
  if (!structure) return 32;
  DWORD state = 0;
  // The secure item is consulted just while authentication is on; set by itself it still gives
  // state 0.
  if (ItemGetValue(context, kItemAuth)) state = ItemGetValue(context, kItemAuthSecure) ? 2 : 1;
  ApiStoreU32(structure, 4, state);
  return 32;
}
