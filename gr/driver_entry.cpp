/*
 * Connects the driver to the graphics engine: it sets up and tears down the process-wide state,
 * answers the engine's query and hands over the table of drawing procedures. The engine calls the
 * driver through that table once GrEnableDriver has filled in its structure. The table is static
 * and shared by all devices.
 */
#include "driver_entry.h"

#include "brush.h"
#include "colour_transform.h"
#include "device_enable.h"
#include "device_reset.h"
#include "doc_flow.h"
#include "escapes.h"
#include "font_queries.h"
#include "images.h"
#include "model/model_image_cache.h"
#include "path_entries.h"
#include "rendering_variants.h"
#include "settings/context_cache.h"
#include "settings/sync.h"
#include "text_out.h"

namespace {

constexpr DWORD kQueryBytes = 4;

// The cast drops the signature, so the compiler cannot notice a procedure placed under the wrong
// index.
template <typename F>
PFN Fn(F f) {
  return reinterpret_cast<PFN>(f);
}

// Engine index and procedure, in the order the engine is given them.
DRVFN kTable[GR_ENTRY_COUNT] = {
    {0, Fn(DrvEnablePDEV)},
    {2, Fn(DrvDisablePDEV)},
    {1, Fn(DrvCompletePDEV)},
    {7, Fn(DrvResetPDEV)},
    {3, Fn(DrvEnableSurface)},
    {4, Fn(DrvDisableSurface)},
    {33, Fn(DrvStartPage)},
    {32, Fn(DrvSendPage)},
    {35, Fn(DrvStartDoc)},
    {34, Fn(DrvEndDoc)},
    {57, Fn(DrvStartBanding)},
    {58, Fn(DrvNextBand)},
    {18, Fn(DrvBitBlt)},
    {20, Fn(DrvStretchBlt)},
    {14, Fn(DrvStrokePath)},
    {15, Fn(DrvFillPath)},
    {16, Fn(DrvStrokeAndFillPath)},
    {12, Fn(DrvRealizeBrush)},
    {24, Fn(DrvEscape)},
    {37, Fn(DrvGetGlyphMode)},
    {13, Fn(DrvDitherColor)},
    {19, Fn(DrvCopyBits)},
    {26, Fn(DrvQueryFont)},
    {28, Fn(DrvQueryFontData)},
    {27, Fn(DrvQueryFontTree)},
    {64, Fn(DrvIcmCreateColorTransform)},
    {65, Fn(DrvIcmDeleteColorTransform)},
    {69, Fn(DrvStretchBltROP)},
    {53, Fn(DrvQueryAdvanceWidths)},
    {23, Fn(DrvTextOut)},
};

}  // namespace

const DRVFN *GrEntryTable() { return kTable; }

void GrProcessAttach(HMODULE module) {
  GrSetModuleHandle(module);
  SyncInit();
  GrVariantsInstall();
}

// Both caches are emptied before the synchronisation they may rely on is ended.
void GrProcessDetach() {
  MdImageCacheFreeAll();
  ContextCachePurge(TRUE);
  SyncTerm();
}

BOOL GrQueryDriverInfo(DWORD query, void *buffer, DWORD bufferSize, DWORD *needed) {
  if (query != DRVQUERY_USERMODE) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Set before the buffer is checked, so a call without a buffer fails but still learns that 4
  // bytes are needed.
  if (needed) *needed = kQueryBytes;
  if (buffer == nullptr || bufferSize < kQueryBytes) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  *static_cast<DWORD *>(buffer) = TRUE;
  return TRUE;
}

BOOL GrEnableDriver(ULONG engineVersion, ULONG dataSize, DRVENABLEDATA *data) {
  if (engineVersion < DDI_DRIVER_VERSION_MIN) {
    SetLastError(ERROR_BAD_DRIVER_LEVEL);
    return FALSE;
  }
  if (dataSize < sizeof(DRVENABLEDATA) || data == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Filled only after both checks, so a refused call leaves the structure untouched.
  data->iDriverVersion = GR_DRIVER_VERSION;
  // This is the declared size of the table, so entries and constant must change together: a count
  // raised alone would hand over a zeroed entry.
  data->c = GR_ENTRY_COUNT;
  data->pdrvfn = kTable;
  // Prepares the sections when the attach step did not; ready ones stay.
  for (int section = 1; section <= 2; ++section) {
    SyncEnter(section);
    SyncLeave(section);
  }
  return TRUE;
}
