// Above 600 dpi a page may not exceed the device's coordinate range of its
// command mode; such a page falls back to 600 dpi. An administrator's
// resolution lock overrides the user's choice first.
#include "model/resolution_fallback.h"

#include <algorithm>

#include "data/model_tables.h"
#include "model/caps_resolutions.h"
#include "plat/spooler.h"
#include "settings/devmode_items.h"
#include "settings/driver_context.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/os_query.h"
#include "settings/paper_setters.h"
#include "settings/work_area.h"

namespace {

// Largest page side in dots, inclusive, for the two groups of command modes that WideMode tells
// apart.
constexpr LONG kNarrowLimit = 30708;
constexpr LONG kWideLimit = 32124;
constexpr SHORT kFallbackResolution = 600;
constexpr DWORD kSameAsInput = 1024;
constexpr DWORD kPosterKind = 9;
// DM_PAPERLENGTH and DM_PAPERWIDTH of the devmode's dmFields.
constexpr DWORD kFieldLengthWidth = 0x4 | 0x8;

DWORD Get(DriverContext *context, WORD itemId) { return DWORD(ItemGetValue(context, itemId)); }
// The comparison is unsigned, so a negative dot count turns into a huge number and does not fit.
bool Within(DWORD value, LONG limit) { return value <= DWORD(limit); }

bool WideMode(DriverContext *context) {
  // Only the low byte of the item counts; its values 0, 1 and 2 select the wide limit.
  const BYTE mode = BYTE(Get(context, dmi::LoadShare));
  return mode == 0 || mode == 1 || mode == 2;
}

// The dpi of the locked resolution code; 0 when the lock is off or its code
// has no row (the lock then does not take part in this evaluation).
SHORT LockedDpi(DriverContext *context) {
  if (!LockResolutionActive(context)) return 0;
  const ResolutionCodeRow *row = ResolutionRowById(WORD(Get(context, dmi::LockDstResolutionBoth)));
  return row ? SHORT(row->xDpi) : 0;
}

void Rederive(DriverContext *context, WORD target) {
  BYTE *dm = context->settings;
  const auto *devmode = reinterpret_cast<const DEVMODEW *>(dm);
  // The resolution is settled before the paper steps, because the sizes in dots follow from it.
  // Target 0 takes it from the devmode's quality, any other target from the items.
  if (target == 0) {
    DmSyncResolutionFromQuality(dm, context);
    // Both bits must be set for the devmode's own dimensions to be used; with just one of them the
    // paper code decides.
    if ((devmode->dmFields & kFieldLengthWidth) == kFieldLengthWidth) {
      DmSetPaperDotSizes(dm, context);
    } else {
      DmApplyPaperSize(DWORD(WORD(devmode->dmPaperSize)), dmi::PaperSize, context, dm);
    }
  } else {
    DmSyncResolutionFromItems(dm, context);
    DmApplyPaperSize(DWORD(WORD(devmode->dmPaperSize)), dmi::PaperSize, context, dm);
  }
  // Last, so that the output paper code is read after the input paper has been applied.
  DmApplyOutPaperSize(Get(context, dmi::OutPaperSize), dmi::OutPaperSize, context, dm);
}

SHORT FallbackAnswer(DriverContext *context, WORD target, int minimum);

bool PageFits(DriverContext *context) {
  // The sign is extended on purpose of the comparison: a negative quality such as DMRES_HIGH (-4)
  // becomes 4294967292, does not pass as 600 or less, and the page is measured.
  const DWORD quality = DWORD(LONG(reinterpret_cast<const DEVMODEW *>(context->settings)->dmPrintQuality));
  if (quality <= 600) return true;
  if (WideMode(context)) {
    // On Windows 9x the source page is held to the narrow limit even in a wide mode, and the
    // destination page to the wide one.
    if (OsIsWin9x()) {
      return Within(Get(context, dmi::SrcPaperWidthDot), kNarrowLimit) &&
             Within(Get(context, dmi::SrcPaperLengthDot), kNarrowLimit) && ResolutionDstPaperFitsWide(context);
    }
    // When the output paper is the same as the input, the source page is the one measured;
    // otherwise the destination page is.
    if (Get(context, dmi::OutPaperSize) == kSameAsInput) return ResolutionSrcPaperFitsWide(context);
    return ResolutionDstPaperFitsWide(context);
  }
  return ResolutionDstPaperFits(context) && ResolutionScaledPaperFits(context);
}

}  // namespace

BOOL ResolutionDstPaperFits(DriverContext *context) {
  return Within(Get(context, dmi::DstPaperWidthDot), kNarrowLimit) &&
         Within(Get(context, dmi::DstPaperLengthDot), kNarrowLimit);
}

BOOL ResolutionDstPaperFitsWide(DriverContext *context) {
  return Within(Get(context, dmi::DstPaperWidthDot), kWideLimit) &&
         Within(Get(context, dmi::DstPaperLengthDot), kWideLimit);
}

BOOL ResolutionSrcPaperFitsWide(DriverContext *context) {
  return Within(Get(context, dmi::SrcPaperWidthDot), kWideLimit) &&
         Within(Get(context, dmi::SrcPaperLengthDot), kWideLimit);
}

BOOL ResolutionScaledPaperFits(DriverContext *context) {
  // 64-bit arithmetic keeps the products below from overflowing.
  int64_t w = LONG(Get(context, dmi::SrcPaperWidthDot));
  int64_t h = LONG(Get(context, dmi::SrcPaperLengthDot));
  const DWORD scaleType = Get(context, dmi::ScaleType);
  // Scale type 2 is not scaled here and goes on to the poster test instead.
  if (Get(context, dmi::FuncSelectScale) != 0 && scaleType != 2) {
    const int64_t scaleH = SHORT(Get(context, dmi::ScaleH));
    // Type 1 uses the horizontal percentage for both sides. A side of 20000 dots gives 30000 at
    // 150 percent, which fits, and 32000 at 160 percent, which does not.
    const int64_t scaleV = scaleType == 1 ? scaleH : SHORT(Get(context, dmi::ScaleV));
    w = w * scaleH / 100;
    h = h * scaleV / 100;
  } else if (Get(context, dmi::FuncSelectNup) != 0 && Get(context, dmi::NUPPOSTKind) == kPosterKind &&
             WORD(Get(context, dmi::NUPType)) > 32768) {
    // The part above 32768 is the enlargement. 32770 gives 2 and doubles both sides, while 32769
    // gives 1 and doubles the shorter side alone: 10000 by 14000 becomes 20000 by 14000.
    const int64_t n = WORD(Get(context, dmi::NUPType)) - 32768;
    if (n == 1) {
      (w < h ? w : h) *= 2;
    } else {
      w *= n;
      h *= n;
    }
  }
  return w <= kNarrowLimit && h <= kNarrowLimit;
}

SHORT ResolutionFallbackCore(DriverContext *context, WORD target, int minimum) {
  if (!context || !context->settings || !context->work) return 0;
  // The re-derivation checks papers through conditions, which may ask this
  // very question again (item 855); the inner question finds the page as
  // the outer one left it.
  if (context->work->resolutionCheckActive) return 0;
  // Set before the re-derivation and cleared after it. A return added between the two would make
  // each later question answer 0.
  context->work->resolutionCheckActive = 1;
  SHORT answer = FallbackAnswer(context, target, minimum);
  context->work->resolutionCheckActive = 0;
  return answer;
}

namespace {
SHORT FallbackAnswer(DriverContext *context, WORD target, int minimum) {
  const WORD targetItem = target == 0 ? dmi::PrintQuality : dmi::DstResolutionW;
  const SHORT locked = LockedDpi(context);
  SHORT previous = 0;
  if (locked != 0) {
    // The user's value is read before the lock overwrites it, as the answer is compared with it
    // below. Nothing here puts it back.
    previous = SHORT(Get(context, targetItem));
    ItemSetValue(context, targetItem, DWORD(WORD(locked)));
  }
  // Must follow the write of the locked value, so that the page is measured at the locked
  // resolution.
  Rederive(context, target);
  SHORT answer = PageFits(context) ? 0 : kFallbackResolution;
  if (locked != 0) {
    if (!minimum) {
      // 0 means no change is needed. If the user had 600 and the page needs 600, the answer is 0;
      // if the user had 1200 under a lock of 1200, it is 600.
      answer = previous == answer ? SHORT(0) : std::min(answer, locked);
    } else {
      // Here the answer must be below the user's own value, so it does not raise it. With 300
      // chosen, a lock of 1200 and a page that is too large, this gives 0 where the other form
      // gives 600.
      answer = answer < previous ? std::min(answer, locked) : SHORT(0);
    }
  }
  return answer;
}
}  // namespace

SHORT ResolutionFallback(DriverContext *context, WORD target) { return ResolutionFallbackCore(context, target, 0); }
SHORT ResolutionFallbackMin(DriverContext *context, WORD target) { return ResolutionFallbackCore(context, target, 1); }
