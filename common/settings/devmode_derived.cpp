// Items that follow a devmode field: resolutions, the public duplex value,
// the media type, and typed accessors of the resolution items.
#include "data/item_descriptor.h"
#include "plat/spooler.h"
#include "settings/devmode_items.h"
#include "settings/driver_context.h"
#include "settings/fixed_tables.h"
#include "settings/item_rules.h"
#include "settings/item_store.h"
#include "settings/paper_setters.h"

namespace {

// A null devmode stands for the context's own settings buffer, so a caller without a separate
// devmode can pass nullptr to the sync functions below.
BYTE *Target(DriverContext *context, BYTE *devmode) { return devmode ? devmode : context->settings; }
DEVMODEW *Dm(BYTE *devmode) { return reinterpret_cast<DEVMODEW *>(devmode); }
DWORD Get(DriverContext *context, WORD itemId) { return DWORD(ItemGetValue(context, itemId)); }

constexpr DWORD kDuplexSimplex = 1;
constexpr DWORD kDuplexVertical = 2;    // long edge
constexpr DWORD kDuplexHorizontal = 3;  // short edge
constexpr DWORD kRowLongEdgeTypes = 0;  // indexed value list of the long-edge binding types

}  // namespace

void DmSyncResolutionFromQuality(BYTE *devmode, DriverContext *context) {
  if (!context || !context->settings) return;
  BYTE *dm = Target(context, devmode);
  const SHORT q = Dm(dm)->dmPrintQuality;
  // The same quality is widened in two ways. A q of -4 is stored in YResolution as 0xFFFC, its low
  // 16 bits, but in the two resolution items as 0xFFFFFFFC with its sign kept.
  DmPutField(context, dm, dmi::YResolution, DWORD(WORD(q)));
  ItemSetValue(context, dmi::DstResolutionW, DWORD(LONG(q)));
  ItemSetValue(context, dmi::DstResolutionH, DWORD(LONG(q)));
  BalanceMacroFixup(DWORD(LONG(q)), context);
}

// The opposite direction to DmSyncResolutionFromQuality: the width item leads. It overwrites the
// height item and both devmode fields, so a height that differed before the call is lost.
void DmSyncResolutionFromItems(BYTE *devmode, DriverContext *context) {
  if (!context || !context->settings) return;
  BYTE *dm = Target(context, devmode);
  const DWORD w = Get(context, dmi::DstResolutionW);
  ItemSetValue(context, dmi::DstResolutionH, w);
  DmPutField(context, dm, dmi::PrintQuality, w);
  DmPutField(context, dm, dmi::YResolution, w);
}

void DmDeriveDuplex(BYTE *devmode, DriverContext *context) {
  if (!context || !context->settings) return;
  BYTE *dm = Target(context, devmode);
  if (Get(context, dmi::FuncSelectDuplex) == 0) {
    DmPutField(context, dm, dmi::Duplex, kDuplexSimplex);
    return;
  }
  const SHORT current = Dm(dm)->dmDuplex;
  // With CustomFunc0 set, a devmode that is not duplex now (neither 2 nor 3) keeps its value; only
  // an existing duplex value is worked out again from the type and the orientation.
  if (Get(context, dmi::CustomFunc0) != 0 && current != 2 && current != 3) return;
  const DWORD type = Get(context, dmi::DuplexType);
  const bool landscape = Dm(dm)->dmOrientation == 2;
  DWORD duplex = kDuplexSimplex;
  if (type != 0) {
    const bool longEdgeType = CfgIsValidValueAt(kRowLongEdgeTypes, LONG(type));
    duplex = (longEdgeType == landscape) ? kDuplexVertical : kDuplexHorizontal;
  }
  DmPutField(context, dm, dmi::Duplex, duplex);
}

// Copies the item as it stands, with no check against the model.
void DmMediaTypeFromItem(BYTE *devmode, DriverContext *context) {
  if (!context || !context->settings) return;
  DmPutField(context, Target(context, devmode), dmi::MediaType, Get(context, dmi::QdmMediaType));
}

// The quality is stored as its low 16 bits and read back through SHORT, which restores the sign:
// -3 goes in as 65533 and comes out as -3.
SHORT DmGetPrintQuality(DriverContext *context) { return SHORT(Get(context, dmi::PrintQuality)); }
void DmSetPrintQuality(DriverContext *context, SHORT value) { ItemSetValue(context, dmi::PrintQuality, DWORD(WORD(value))); }
void DmSetYResolution(DriverContext *context, SHORT value) { ItemSetValue(context, dmi::YResolution, DWORD(WORD(value))); }
DWORD DmGetDstResolutionW(DriverContext *context) { return Get(context, dmi::DstResolutionW); }
void DmSetDstResolutionW(DriverContext *context, DWORD value) { ItemSetValue(context, dmi::DstResolutionW, value); }
DWORD DmGetDstResolutionH(DriverContext *context) { return Get(context, dmi::DstResolutionH); }
void DmSetDstResolutionH(DriverContext *context, DWORD value) { ItemSetValue(context, dmi::DstResolutionH, value); }

// Answers -1 while the watermark function is off, whatever id WmID still holds, so a caller has to
// test for -1 before using the id.
LONG DmCurrentWatermarkId(DriverContext *context) {
  if (Get(context, dmi::FuncSelectWaterMark) == 0) return -1;
  return LONG(Get(context, dmi::WmID));
}

DWORD LockResolutionLimit(DriverContext *) { return 0; }
