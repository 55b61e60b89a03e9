/*
 * Carries a print job from the start of its document to the end, with flags, page count, job name
 * and record buffer all kept in the GrPdev. Starting a document merges settings, binds the output
 * and stores the name. Starting a page writes the job elements when the page is the first one or
 * follows a reset, then the page header and the page-start record. Sending the page closes the
 * records, flushes them and adds the trailer. The page-open and after-reset flags tie these calls
 * together, so the steps rely on being set and cleared in this order.
 */
#include "doc_flow.h"

#include <cstring>

#include "clip_cache.h"
#include "device_enable.h"
#include "device_text.h"
#include "glyph_cache.h"
#include "job/header_cache.h"
#include "job/job_header.h"
#include "job_identity.h"
#include "model/condition_evaluator.h"
#include "plat/spooler.h"
#include "record_buffer.h"
#include "records_encode.h"
#include "rendering_context.h"
#include "output_binding.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "settings/ini_access.h"
#include "settings/names.h"
#include "special_pages.h"

namespace {

constexpr DWORD kDocMergeFlags = 0x20008;
constexpr WORD kItemPrnMethod = 209;
constexpr WORD kItemApiUse = 243;
constexpr WORD kItemFrontFunc = 348;
constexpr WORD kItemJudgeHookCore00 = 1461;
// These bits of item 348 are tested separately, so both papers can be in force at once.
constexpr DWORD kFrontFit = 0x8;
constexpr DWORD kFrontStandard = 0x20;
// The job-name line carries at most 232 bytes of it; the count is 16-bit.
constexpr DWORD kJobNameBytesMax = 0x7FFE;

// A null surface is passed on as a null device, so the entry points only have to test the result.
GrPdev *DeviceOf(SURFOBJ *surface) { return GrDeviceOrError(surface ? surface->dhpdev : nullptr); }

// Pointer and length are cleared together: DrvStartPage decides by the length whether there is a
// name to write.
void DropJobName(GrPdev *device) {
  if (device->JobName) GrHeapFree(device->Heap, device->JobName);
  device->JobName = nullptr;
  device->JobNameLength = 0;
}

// DrvStartPage and DrvSendPage both ask this, so a page that got no header and page-start record
// gets no page-end record and trailer either.
bool FirstPageOfBinder(const GrPdev *device) { return device->JobBinder && device->PageCount == 1; }

// The spooler's document name of the job, in a heap block; null when none.
LPWSTR SpoolerDocumentName(GrPdev *device) {
  // The first call only asks for the size; if it fails, needed stays 0 and the test below ends the
  // search.
  DWORD needed = 0;
  GetJobW(device->Printer, device->JobId, 2, nullptr, 0, &needed);
  if (needed < sizeof(JOB_INFO_2W)) return nullptr;
  auto *info = static_cast<BYTE *>(GrHeapAlloc(device->Heap, needed));
  if (info == nullptr) return nullptr;
  LPWSTR name = nullptr;
  if (GetJobW(device->Printer, device->JobId, 2, info, needed, &needed)) {
    LPCWSTR document = reinterpret_cast<JOB_INFO_2W *>(info)->pDocument;
    if (document && document[0]) {
      // The name lies inside the info block, which is freed below, so it is copied out together
      // with its terminating zero.
      const size_t chars = size_t(lstrlenW(document)) + 1;
      name = static_cast<LPWSTR>(GrHeapAlloc(device->Heap, chars * sizeof(WCHAR)));
      if (name) std::memcpy(name, document, chars * sizeof(WCHAR));
    }
  }
  GrHeapFree(device->Heap, info);
  return name;
}

// The settings snapshot shows the user's own paper: the special pages are
// put back for it and switched again afterwards, also when it failed.
BOOL PutSnapshot(GrPdev *device) {
  DriverContext *context = device->Context;
  // Read once, so that putting back and switching again go by the same bits.
  const DWORD front = DWORD(ItemGetValue(context, kItemFrontFunc));
  if (front & kFrontFit) GrRestoreFitItems(context);
  if (front & kFrontStandard) GrRestoreStdItems(context);
  const BOOL written = GrPutSettingsSnapshot(&device->Records, context);
  // Only a paper still marked as saved is switched again, and its mark is cleared after the
  // switch.
  if ((front & kFrontFit) && GrFitSaved(context)) {
    GrApplyRegionalFit(context);
    GrSetFitSaved(context, 0);
  }
  if ((front & kFrontStandard) && GrStdSaved(context)) {
    GrApplyStandardPaper(context);
    GrSetStdSaved(context, 0);
  }
  return written;
}

}  // namespace

BOOL GrPutJobStart(GrRecordBuffer *buffer, DriverContext *context) {
  return GrPutHeaderText(buffer, context, GR_ELEMENT_JOB_START, GrHeaderJobStartInto, GrHeaderJobStart);
}

BOOL GrPutPageHeader(GrRecordBuffer *buffer, DriverContext *context) {
  // The page-data element has length 0 and follows only when the text could be written.
  if (!GrPutKeptHeaderText(buffer, context, GR_ELEMENT_PAGE_START, GR_GROUP_PAGE_START)) return FALSE;
  return GrWriteElementHeader(buffer, GR_ELEMENT_PAGE_DATA, 0);
}

BOOL GrPutPageTrailer(GrRecordBuffer *buffer, DriverContext *context) {
  return GrPutKeptHeaderText(buffer, context, GR_ELEMENT_PAGE_END, GR_GROUP_PAGE_END);
}

// An earlier name is replaced only once the new text exists. With an empty name or a failed
// allocation the stored one stays, which matters when a document continues after a reset.
void GrSetJobName(GrPdev *device, LPCWSTR documentName) {
  LPWSTR spooled = device->EmfSpool ? SpoolerDocumentName(device) : nullptr;
  LPCWSTR name = spooled ? spooled : documentName;
  if (name && name[0]) {
    const DWORD chars = DWORD(lstrlenW(name));
    // Two bytes per unit is the worst case: 10 characters reserve 20 bytes, 20000 are cut to
    // 32766. That limit also keeps the count within the SHORT that stores it.
    DWORD capacity = 2 * chars;
    if (capacity > kJobNameBytesMax) capacity = kJobNameBytesMax;
    auto *text = static_cast<char *>(GrHeapAlloc(device->Heap, size_t(capacity) + 2));
    if (text) {
      const DWORD n = GrUnicodeToDeviceText(text, capacity, name, chars * sizeof(WCHAR), GR_TEXT_SINGLE_LOW);
      text[n] = 0;
      DropJobName(device);
      device->JobName = text;
      device->JobNameLength = SHORT(n);
    }
  }
  // Freed last, because name may point into this block until the conversion is done.
  if (spooled) GrHeapFree(device->Heap, spooled);
}

BOOL DrvStartDoc(SURFOBJ *surface, LPWSTR documentName, DWORD jobId) {
  GrPdev *device = DeviceOf(surface);
  if (device == nullptr) return FALSE;
  DriverContext *context = device->Context;
  // A job id of 0 leaves the one already stored in force.
  if (jobId != 0) device->JobId = jobId;
  GrSetJobUserIdentity(context, static_cast<const BYTE *>(device->DevmodeCopy), kDocMergeFlags, device->Printer,
                       device->JobId);
  device->ApiUse = DWORD(ItemGetValue(context, kItemApiUse));
  device->PreviewJudge = MdJudgeHookValue(context, kItemJudgeHookCore00);
  if (device->ApiUse || device->PreviewJudge) device->PlainPage = 0;

  // A print method changed behind the job (by the printer-interface
  // library) is taken in with a fresh merge.
  const DWORD method = DWORD(ItemGetValue(context, kItemPrnMethod));
  const DWORD stored = IniGetInt(GetPrinterNameCached(context), u"PrnMethod", 0, GetDriverIniPath(context));
  // A failed merge ends the call before the output is bound or the document is marked as started.
  if (method != stored && !GrDmMerge(context, nullptr, kDocMergeFlags)) return FALSE;

  // After a reset the same job goes on, so its output, page count, page texts and name are kept.
  // The flag itself stays set until DrvStartPage has seen it.
  const bool continuing = (device->Flags & GR_FLAG_AFTER_RESET) != 0;
  if (!continuing && !GrBindOutput(device, device->JobId)) return FALSE;
  device->Flags |= GR_FLAG_DOC_STARTED;
  if (!continuing) {
    // A new document composes its page texts afresh.
    GrHeaderCacheClear(device);
    // With the count at 0 the next page becomes page 1 and brings the job elements and the job
    // name.
    device->PageCount = 0;
    device->Flags &= ~GR_FLAG_PAGE_OPEN;
    DropJobName(device);
  }
  GrSetJobName(device, documentName);
  return TRUE;
}

BOOL DrvStartPage(SURFOBJ *surface) {
  GrPdev *device = DeviceOf(surface);
  if (device == nullptr) return FALSE;
  GrRecordBuffer *records = &device->Records;
  device->PageStarted = 1;
  // The result of this call is read from the failed flag, before the page is opened or counted.
  GrOutputStartPage(device);
  if (device->Flags & GR_FLAG_OUTPUT_FAILED) return FALSE;
  // A second start of a page not yet sent succeeds without writing or counting anything again.
  if (device->Flags & GR_FLAG_PAGE_OPEN) return TRUE;
  device->Flags |= GR_FLAG_PAGE_OPEN;
  device->PageCount += 1;

  // Page 5 after a reset, for example, gets the job-start text and the snapshot again, but not the
  // job name, which needs a count of 1.
  if (device->PageCount == 1 || (device->Flags & GR_FLAG_AFTER_RESET)) {
    device->Flags &= ~GR_FLAG_AFTER_RESET;
    // Emptied before the first element is put, so that no earlier records run into this page.
    GrFreeRecordChunks(records);
    GrResetRecordBuffer(records);
    if (!GrPutJobStart(records, device->Context)) return FALSE;
    if (device->PageCount == 1 && device->JobNameLength > 0 &&
        !GrPutJobNameElement(records, device->JobName, DWORD(device->JobNameLength))) {
      DropJobName(device);
      return FALSE;
    }
    if (device->PreviewJudge && !PutSnapshot(device)) return FALSE;
  }
  if (!FirstPageOfBinder(device) && !GrPutPageHeader(records, device->Context)) return FALSE;

  // What was remembered of the drawing state belongs to the page before; with the marks cleared,
  // it is not taken as already set on this one.
  GrClipCacheInvalidate(device->ClipState);
  device->LineValid = 0;
  device->RopValid = 0;
  device->KindValid = 0;
  device->BrushValid = 0;
  device->AttrValid = 0;
  device->FontValid = 0;

  if (!FirstPageOfBinder(device) &&
      GrPutPageStart(records, device->PrintWidth, device->PrintHeight, device->Resolution, device->Resolution) ==
          nullptr)
    return FALSE;
  return TRUE;
}

BOOL DrvSendPage(SURFOBJ *surface) {
  GrPdev *device = DeviceOf(surface);
  if (device == nullptr) return FALSE;
  GrRecordBuffer *records = &device->Records;
  GrGlyphCacheReset(device);
  if (!GrOutputEndPage(device)) return FALSE;
  // The page-end record must be in the buffer before the flush, and the trailer text comes after
  // it, so that it follows all records of the page.
  if (!FirstPageOfBinder(device) && GrPutPageEnd(records) == nullptr) return FALSE;
  if (!GrFlushRecordBuffer(records)) return FALSE;
  if (!FirstPageOfBinder(device) && !GrPutPageTrailer(records, device->Context)) return FALSE;
  // DrvStartPage has already counted a page it opened; this counts one that was sent without being
  // open. It comes after the binder tests, which depend on the count.
  if (!(device->Flags & GR_FLAG_PAGE_OPEN)) device->PageCount += 1;
  device->Flags &= ~GR_FLAG_PAGE_OPEN;
  return TRUE;
}

BOOL DrvEndDoc(SURFOBJ *surface, FLONG) {
  GrPdev *device = DeviceOf(surface);
  if (device == nullptr) return FALSE;
  GrOutputEndDoc(device);
  DropJobName(device);
  // Clearing the after-reset flag too makes the next DrvStartDoc bind its own output instead of
  // continuing this job.
  device->Flags &= ~(GR_FLAG_DOC_STARTED | GR_FLAG_AFTER_RESET);
  return TRUE;
}
