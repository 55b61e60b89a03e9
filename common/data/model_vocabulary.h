// Symbol numbers and value maps that the model database shares between its
// item table and the rows authored with the driver data file.
#pragma once

#include <cstdint>

#include "data/item_descriptor.h"

// Pseudo-controls of the data file: the keyword whose options carry the
// conditions of shipped settings files, and the rules that convert older
// settings versions.
constexpr uint16_t kSymbolConditionOption = 9001;
constexpr uint16_t kSymbolConvertDevmode = 9002;
// The printer picture of the Basic tab: a keyword without an item (no
// stored value; the item table has no free id), whose one option is the
// printer drawn for this model, picture 6231 of the picture library.
constexpr uint16_t kSymbolPrinterPicture = 9401;
constexpr uint16_t kPrinterPictureOption = 6231;
// The page pictures under the stamp and copy-guard previews: keywords
// without an item whose options, a portrait and a landscape page, are
// pictures that the painter overlays (event 7); the orientation hides one.
constexpr uint16_t kSymbolStampPreview = 9402;
constexpr uint16_t kSymbolCopyGuardPrinted = 9403;
constexpr uint16_t kSymbolCopyGuardCopied = 9404;
constexpr uint16_t kStampPreviewPortrait = 6005, kStampPreviewLandscape = 6006;
constexpr uint16_t kCopyGuardPrintedPortrait = 6009, kCopyGuardPrintedLandscape = 6010;
constexpr uint16_t kCopyGuardCopiedPortrait = 6011, kCopyGuardCopiedLandscape = 6012;

// Computed condition items that carry a control name.
inline constexpr uint16_t kNamedComputedItems[] = {
    743, 744, 746, 747, 750, 751, 752, 753, 754, 755, 756, 781,
    782, 783, 784, 785, 791, 792, 793, 794, 807, 808, 809, 810,
    811, 812, 823, 824, 826, 827, 831, 832, 839, 840, 841, 842,
    843, 844, 845, 846, 847, 848, 855, 856, 857, 858, 859, 890,
    891,
};

// Items without a main control: their values are repaired by the item
// repair handlers, not by a keyword of the data file.
inline constexpr uint16_t kItemsWithoutMainControl[] = {
    35, 57, 59, 104, 105, 106, 107, 130, 131, 132, 133, 134, 136, 140,
    141, 142, 143, 144, 145, 146, 147, 199, 214, 228, 233, 398, 399, 400,
    401, 402, 411, 445, 446, 600, 603, 611, 612,
};

// Symbol of the named control bound to an item: 10-28 for the state items
// 724-742, 10000 + id for every other named item, 0 for an unnamed one.
constexpr uint16_t ItemNamedControlSymbol(uint32_t id) {
  if (id >= 724 && id <= 742) return uint16_t(id - 714);
  if (id >= 743 && id <= 934) {
    for (uint16_t c : kNamedComputedItems)
      if (c == id) return uint16_t(10000 + id);
    return 0;
  }
  if ((id >= 1 && id <= 1599) || (id >= 10001 && id <= 10434)) return uint16_t(10000 + id);
  return 0;
}

// Symbol of an item's main control, the control symbol of its descriptor.
constexpr uint16_t ItemMainControlSymbol(uint32_t id) {
  for (uint16_t c : kItemsWithoutMainControl)
    if (c == id) return 0;
  return ItemNamedControlSymbol(id);
}

