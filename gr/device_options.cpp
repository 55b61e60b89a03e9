// The options a device keeps from its context at enable time.
#include <cstring>

#include "data/model_constants.h"
#include "device_enable.h"
#include "device_text.h"
#include "model/paper_geometry.h"
#include "output_binding.h"
#include "settings/devmode_items.h"
#include "settings/driver_context.h"
#include "settings/item_store.h"
#include "storage/plugin_lists.h"

namespace {

constexpr char kFilterCategory[] = "iVORNFilter";
constexpr DWORD kDirectoryBytes = 2 * MAX_PATH;

DWORD Item(GrPdev *device, WORD id) { return DWORD(ItemGetValue(device->Context, id)); }

// Whether the page comes out as it is: no enlargement, no imposition.
DWORD PlainPage(GrPdev *device) {
  // In the size and scale tests only growth counts, so a page that is scaled down still passes as
  // plain.
  if (Item(device, dmi::DstPaperPrnLengthDot) > Item(device, dmi::SrcPaperPrnLengthDot)) return 0;
  if (Item(device, dmi::DstPaperPrnWidthDot) > Item(device, dmi::SrcPaperPrnWidthDot) ||
      (Item(device, dmi::FuncSelectNup) != 0 && Item(device, dmi::NUPPOSTKind) == 9) ||
      Item(device, dmi::ScaleH) > 100 || Item(device, dmi::ScaleV) > 100 || device->PrnMethod7 == 1)
    return 0;
  return device->PrnMethod == 5 ? 0 : 1;
}

// The filter plug-ins registered for the driver directory. Without a
// directory no list is read: an empty one would name the drive's root.
void LoadFilters(GrPdev *device) {
  WCHAR directory[MAX_PATH];
  device->FiltersOn = 0;
  device->FilterForcesRaw = 0;
  if (!GrAddDriverDirToPath(device, device->Printer, directory, FALSE) || directory[0] == 0) return;
  char ansi[kDirectoryBytes + 1];
  // The converter adds no terminator, hence the spare byte in the buffer. At most 259 units of up
  // to two bytes make 518, so the path fits in the 520 bytes offered.
  const DWORD length = GrUnicodeToDeviceText(ansi, kDirectoryBytes, directory,
                                             DWORD(lstrlenW(directory)) * sizeof(WCHAR), GR_TEXT_SINGLE_LOW);
  ansi[length] = 0;
  device->FilterList = PluginListLoad(kFilterCategory, ansi);
  if (device->FilterList == nullptr) return;
  // A loaded list switches the filters on even when it has no entries.
  device->FiltersOn = 1;
  // One entry with ForceRAW is enough for the whole device; null entries are skipped.
  for (DWORD i = 0; i < device->FilterList->count; ++i)
    if (device->FilterList->entries[i] && device->FilterList->entries[i]->ForceRAW) device->FilterForcesRaw = 1;
}

}  // namespace

void GrReadPageGeometry(GrPdev *device) {
  PaperSize paper{};
  MdCurrentPaperSize(device->Context, &paper);
  device->PaperSize = Item(device, dmi::PaperSize);
  device->PhysWidth = Item(device, dmi::SrcPaperWidthDot);
  device->PhysHeight = Item(device, dmi::SrcPaperLengthDot);
  device->PaperWidth = DWORD(paper.width);
  device->PaperLength = DWORD(paper.length);
  device->PrintWidth = Item(device, dmi::SrcPaperPrnWidthDot);
  device->PrintHeight = Item(device, dmi::SrcPaperPrnLengthDot);
  // Guards the division; at resolution 0 the two sizes keep their former values. An inch is 254
  // tenths of a millimetre, so 4800 dots at 600 dpi give 2032.
  if (device->Resolution != 0) {
    device->PrintWidthMm10 = LONG(int64_t(device->PrintWidth) * 254 / device->Resolution);
    device->PrintHeightMm10 = LONG(int64_t(device->PrintHeight) * 254 / device->Resolution);
  }
  device->OffsetX = LONG(Item(device, dmi::SrcXOffset));
  device->OffsetY = LONG(Item(device, dmi::SrcYOffset));
}

BOOL GrReadPdevOptions(GrPdev *device) {
  if (device == nullptr || device->Context == nullptr) return FALSE;
  // Reading the options again also drops the document flags and the page count.
  device->Flags = 0;
  device->PageCount = 0;
  const DWORD quality = Item(device, dmi::PrintQuality);
  // A quality of 0 would leave no resolution to divide by, so 600 stands in for it.
  device->Resolution = WORD(quality == 0 ? 600 : quality);
  // The devmode counts orientation from 1 and the device from 0, so portrait becomes 0 and
  // landscape 1.
  device->Orientation = SHORT(Item(device, dmi::Orientation) - 1);
  device->ColorProcess = SHORT(Item(device, 175));  // qdmColorProcess
  device->ImagePrint = SHORT(Item(device, 174));    // qdmImagePrint
  device->LanguageId = SHORT(Item(device, dmi::LanguageID));
  device->JobBinder = SHORT(Item(device, 724) & 1);  // qdmJobBinder
  // A job binder overrides image printing. This has to come before the ColorProcess test below,
  // which looks at the corrected ImagePrint.
  if (device->JobBinder == 1) device->ImagePrint = 0;
  device->MachineTypeColor = Item(device, 234);
  device->EmfSpool = Item(device, dmi::ExtOutputEMFSpool);
  device->Color = Item(device, dmi::Color);
  device->Copies = SHORT(Item(device, dmi::Copies));
  device->ColorMatching = BYTE(Item(device, 130));
  device->IcmType = BYTE(Item(device, 131));
  device->PrintAreaMode = SHORT(Item(device, 173));
  device->DefaultFontOn = Item(device, 353);
  device->OutlineSpecialText = (Item(device, 364) != 0 || (Item(device, 348) & 0x80)) ? 1 : 0;
  device->DrawNothing = Item(device, 367);
  device->MonoDeviceSurface = SHORT(Item(device, 379));
  device->FewHooks = SHORT(Item(device, 354));
  // Only a ColorProcess of 0 on a job that is not printed as an image is raised to 2, which
  // GrFillGdiInfo reports as one 24-bit plane.
  if (device->ImagePrint == 0 && device->ColorProcess == 0 && Item(device, 456) != 0) device->ColorProcess = 2;
  device->PathLimitOn = Item(device, 458);
  // QualityFunc chooses which item decides: 167 when it is nonzero, 375 when it is zero.
  if (Item(device, dmi::QualityFunc) != 0)
    device->TextAsBitmap = Item(device, 167) != 0 ? 1 : 0;
  else
    device->TextAsBitmap = Item(device, 375) != 0 ? 1 : 0;
  device->PrnMethod = Item(device, 209);
  device->TakeOver = Item(device, 10356) != 0 ? 1 : 0;
  // Needs Resolution from above to work out the millimetre sizes.
  GrReadPageGeometry(device);
  // Must be set, like PrnMethod and the geometry, before PlainPage reads it.
  device->PrnMethod7 = device->PrnMethod == 7 ? 1 : 0;
  device->PlainPage = PlainPage(device);
  LoadFilters(device);
  const ModelConstants *constants = device->Context->constants;
  // Refers to text held by the constants, not to a copy of the device's own; null when the context
  // has no constants.
  device->OutputLibName = constants ? constants->slot[kMcOutputLibrary].text : nullptr;
  device->Records.Device = device;
  return TRUE;
}
